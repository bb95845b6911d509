// Programs that ship beside DRAVO2 (the flasher, the assistance helper, the caster) live in sub-folders of the
// program folder and carry no suffix on Linux. Every caller builds their path here, and starts them through
// QProcess with an argument list, never through a shell.
#pragma once

#include <QString>

namespace dv {

// "<program folder>/<folder>/<name>", the program folder being QCoreApplication::applicationDirPath().
QString childProgramPath(const QString& folder, const QString& name);
// Tests put stand-in programs in a folder of their own; an empty folder restores the program folder.
void setChildProgramFolder(const QString& folder);

}  // namespace dv

// Programs that ship beside DRAVO2 (the flasher, the assistance helper, the caster) live in sub-folders of the
// program folder and carry no suffix on Linux. Every caller builds their path here, and starts them through
// QProcess with an argument list, never through a shell.
#pragma once

#include <QString>

namespace dv {

// "<program folder>/<folder>/<name>", the program folder being QCoreApplication::applicationDirPath().
QString childProgramPath(const QString& folder, const QString& name);

}  // namespace dv

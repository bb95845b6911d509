// How many running processes carry the program's name in their image name, this one included.
#pragma once

#include <QString>

namespace dv {

// For every process under `procRoot`: the image name is the file name of its executable, or its command
// name when the executable link cannot be read (processes of other users); each case-sensitive occurrence
// of `appName` in it counts once. Processes that vanish while being read are skipped.
int countRunningCopies(const QString& appName, const QString& procRoot = QStringLiteral("/proc"));

}  // namespace dv

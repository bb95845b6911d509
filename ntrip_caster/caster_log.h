// The caster's event log on standard error: "yyyy-MM-dd hh:mm:ss,zzz - LEVEL - message", CR LF, flushed per
// line, so that a parent reading the pipe sees every event as it happens. Messages never hold a password.
#pragma once

#include <QString>

namespace caster {

void logInfo(const QString& message);
void logWarning(const QString& message);

}  // namespace caster

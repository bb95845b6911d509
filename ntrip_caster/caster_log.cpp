#include "caster_log.h"

#include <QDateTime>
#include <cstdio>

namespace caster {

namespace {

void writeLine(const char* level, const QString& message) {
  const QByteArray line = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss,zzz")) +
                           QStringLiteral(" - ") + QLatin1String(level) + QStringLiteral(" - ") + message +
                           QStringLiteral("\r\n"))
                              .toUtf8();
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
  std::fflush(stderr);
}

}  // namespace

void logInfo(const QString& message) { writeLine("INFO", message); }
void logWarning(const QString& message) { writeLine("WARNING", message); }

}  // namespace caster

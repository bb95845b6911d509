#include "file_name_component.h"

namespace {
const QString kForbidden = QStringLiteral("/\\:*?\"<>|");
const QChar kSubstitute = QLatin1Char('_');
}  // namespace

QString fileNameComponent(const QString& text, const QString& replacement) {
  if (text == QLatin1String(".") || text == QLatin1String("..")) return replacement;
  QString safe = text;
  for (QChar& c : safe) {
    if (c.category() == QChar::Other_Control || kForbidden.contains(c)) c = kSubstitute;
  }
  return safe;
}

QString portFileNameComponent(const QString& port) {
  static const QString devicePrefix = QStringLiteral("/dev/");
  const QString device = port.startsWith(devicePrefix) ? port.mid(devicePrefix.size()) : port;
  return fileNameComponent(device, QString(kSubstitute));
}

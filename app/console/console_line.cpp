#include "console_line.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <spdlog/spdlog.h>

#include "file_name_component.h"

namespace {
const QString kStampFormat = QStringLiteral("hh:mm:ss.zzz ");
constexpr int kCountDigits = 4;
constexpr int kBitsPerByte = 8;
const QString kNoKey = QStringLiteral("null");
const QString kLogFolder = QStringLiteral("./logFile/");
const QString kLogTimeFormat = QStringLiteral("MMdd_hhmmss");

QString binaryText(const QByteArray& bytes) {
  QString text(bytes.size() * (kBitsPerByte + 1), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    for (int bit = kBitsPerByte - 1; bit >= 0; --bit) *out++ = QLatin1Char((value >> bit) & 1 ? '1' : '0');
    *out++ = QLatin1Char(' ');
  }
  return text;
}
}  // namespace

QString consoleStamp(const QDateTime& time) { return time.toString(kStampFormat); }

QString consoleHeader(const DataStruct& chunk, const QString& stamp) {
  static const QMetaEnum ioTypes = QMetaEnum::fromType<dv_global::IOType>();
  const QString direction = chunk.type == dv_global::Write ? QStringLiteral("Tx") : QStringLiteral("Rx");
  return QStringLiteral("[%1%2 %3:%4 B] ")
      .arg(stamp, QLatin1String(ioTypes.valueToKey(chunk.io)), direction)
      .arg(chunk.data.size(), kCountDigits, 10, QLatin1Char('0'));
}

QString consolePayload(const QByteArray& bytes, dv_global::EncodingFormat format) {
  switch (format) {
    case dv_global::Bin:
      return binaryText(bytes);
    case dv_global::Hex:
      return QString::fromLatin1(bytes.toHex(' ').toUpper());
    case dv_global::Ascii:
      break;
  }
  // With its size: a zero byte is one character like any other.
  return QString::fromLatin1(bytes.constData(), bytes.size());
}

QString filteredLogKey(const QString& searchText) {
  static const QRegularExpression parenthesised(QStringLiteral("\\(([^)]+)\\)"));
  if (searchText.isEmpty()) return kNoKey;
  if (searchText.at(0).isLetter()) return fileNameComponent(searchText, kNoKey);
  const QRegularExpressionMatch match = parenthesised.match(searchText);
  if (!match.hasMatch()) {
    spdlog::debug("No match found.");
    return kNoKey;
  }
  return fileNameComponent(match.captured(1), kNoKey);
}

QString filteredLogPath(const QString& moduleName, const QDateTime& start, const QString& key) {
  return kLogFolder + fileNameComponent(moduleName, kNoKey) + start.toString(kLogTimeFormat) + "_" + key + ".log";
}

#include "ftp_reply_lines.h"

#include <QRegularExpression>
#include <limits>

namespace {

constexpr int kCodeDigits = 3;
constexpr int kPassiveMode = 227;
constexpr int kExtendedPassiveMode = 229;
constexpr int kPortHighByte = 256;
constexpr int kLargestByte = 255;

bool isCode(const QByteArray& code) {
  if (code.size() != kCodeDigits) return false;
  for (const char digit : code) {
    if (digit < '0' || digit > '9') return false;
  }
  return true;
}

}  // namespace

bool FtpReplyLines::take(const QByteArray& bytes, QList<FtpReplyLine>* replies) {
  if (broken) return false;
  line += bytes;
  int start = 0;
  for (int end; (end = line.indexOf('\n', start)) >= 0 && end - start <= kLongestFtpReplyLine; start = end + 1) {
    QByteArray text = line.mid(start, end - start);
    if (text.endsWith('\r')) text.chop(1);
    const QByteArray code = text.left(kCodeDigits);
    const char separator = text.size() > kCodeDigits ? text.at(kCodeDigits) : ' ';
    if (!openReply.isEmpty()) {
      if (code == openReply && separator == ' ') {
        openReply.clear();
        replies->append({code.toInt(), text.mid(kCodeDigits + 1)});
      }
    } else if (!isCode(code) || (separator != ' ' && separator != '-')) {
      broken = true;
      return false;
    } else if (separator == '-') {
      openReply = code;
    } else {
      replies->append({code.toInt(), text.mid(kCodeDigits + 1)});
    }
  }
  line.remove(0, start);
  // The line under way, or one that ended here and was left, is too long to be a reply.
  const int lineEnd = line.indexOf('\n');
  broken = (lineEnd < 0 ? line.size() : lineEnd) > kLongestFtpReplyLine;
  return !broken;
}

int ftpPassivePort(int code, const QByteArray& text) {
  static const QRegularExpression passive(QStringLiteral("(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3}),(\\d{1,3})"));
  static const QRegularExpression extended(QStringLiteral("\\(\\|\\|\\|(\\d{1,5})\\|\\)"));
  int port = 0;
  if (code == kPassiveMode) {
    const QRegularExpressionMatch match = passive.match(QString::fromLatin1(text));
    const int high = match.captured(5).toInt(), low = match.captured(6).toInt();
    if (match.hasMatch() && high <= kLargestByte && low <= kLargestByte) port = high * kPortHighByte + low;
  } else if (code == kExtendedPassiveMode) {
    const QRegularExpressionMatch match = extended.match(QString::fromLatin1(text));
    if (match.hasMatch()) port = match.captured(1).toInt();
  }
  return port > 0 && port <= std::numeric_limits<quint16>::max() ? port : 0;
}

qint64 ftpAnnouncedBytes(const QByteArray& text) {
  static const QRegularExpression bytes(QStringLiteral("\\((\\d{1,18}) bytes\\)"));
  const QRegularExpressionMatch match = bytes.match(QString::fromLatin1(text));
  return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

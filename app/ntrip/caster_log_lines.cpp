#include "caster_log_lines.h"

namespace {

// Time stamp, level word, message.
const QRegularExpression& logLinePattern() {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3}) - (\w+) - (.*))"));
  return pattern;
}

QString lineText(QByteArray line) {
  if (line.endsWith('\r')) line.chop(1);
  const int zero = line.indexOf('\0');
  if (zero >= 0) line.truncate(zero);
  return QString::fromUtf8(line);
}

struct Phrase {
  const char* text;
  CasterLogEvent::Kind kind;
  int wordsNeeded;
};

constexpr Phrase kPhrases[] = {
    {"Add a mount point", CasterLogEvent::MountAdded, 2},
    {"Add a NTRIP Client", CasterLogEvent::ClientAdded, 2},
    {"Client disconnect", CasterLogEvent::ClientLeft, 1},
    {"Server disconnect", CasterLogEvent::ServerLeft, 1},
};

}  // namespace

QStringList CasterLogLines::take(const QByteArray& bytes) {
  QStringList lines;
  tail += bytes;
  int start = 0;
  for (int lineFeed = tail.indexOf('\n'); lineFeed >= 0; lineFeed = tail.indexOf('\n', start)) {
    const QString line = lineText(tail.mid(start, lineFeed - start));
    if (!line.isEmpty()) lines.append(line);
    start = lineFeed + 1;
  }
  tail.remove(0, start);
  if (tail.size() > kMaxCasterLogLine) {
    lines.append(lineText(tail));
    tail.clear();
  }
  return lines;
}

CasterLogEvent readCasterLogLine(const QString& line) {
  CasterLogEvent event;
  const QRegularExpressionMatch match = logLinePattern().match(line);
  if (!match.hasMatch()) return event;
  const QString message = match.captured(3);
  for (const Phrase& phrase : kPhrases) {
    if (!message.contains(QLatin1String(phrase.text))) continue;
    const QStringList words = message.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < phrase.wordsNeeded) return event;
    event.kind = phrase.kind;
    event.time = match.captured(1);
    event.last = words.last();
    if (phrase.wordsNeeded == 2) event.secondLast = words.at(words.size() - 2);
    return event;
  }
  return event;
}

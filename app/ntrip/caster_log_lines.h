// What the caster program writes to its standard error: log lines "<date time,ms> - <level> - <message>", CR LF.
// Lines are joined across reads; each complete line tells the caster view whether a mount point or a client
// came or went.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// A piece without a line end longer than this is taken as a line of its own: the pipe is outside input.
constexpr int kMaxCasterLogLine = 64 * 1024;

class CasterLogLines {
 public:
  // The complete lines that `bytes` ends, each without its line end (LF, and a CR before it); an unfinished
  // last line waits for the next read.
  QStringList take(const QByteArray& bytes);

 private:
  QByteArray tail;
};

struct CasterLogEvent {
  enum Kind { None, MountAdded, ClientAdded, ClientLeft, ServerLeft };
  Kind kind = None;
  QString time;        // the line's own time stamp
  QString secondLast;  // mount point of MountAdded and ClientAdded
  QString last;        // the address
};

// The event of one log line; `None` for a line outside the grammar or without one of the four phrases.
CasterLogEvent readCasterLogLine(const QString& line);

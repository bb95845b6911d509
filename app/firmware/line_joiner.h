// Output of a child program arrives in chunks that may end inside a line: the joiner hands on only complete
// lines and keeps the rest for the next chunk, so that no tagged line is cut in two.
#pragma once

#include <QByteArray>

class LineJoiner {
 public:
  // An unfinished line longer than this is handed on as it is, so that output without line ends cannot pile up.
  static constexpr int kMaxKeptBytes = 1 << 20;

  // The complete lines of what came so far (each with its "\n"), empty when none is complete yet.
  QByteArray take(const QByteArray& chunk);
  // What is left of an unfinished last line, once the program has ended.
  QByteArray flush();

 private:
  QByteArray partial;
};

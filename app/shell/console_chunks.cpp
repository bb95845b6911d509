#include "console_chunks.h"

#include <algorithm>

ConsoleChunks cutConsoleChunks(const QByteArray& bytes, int keep) {
  ConsoleChunks cut;
  QVector<int> ends;  // one past the last byte of each chunk
  int start = 0;
  int feed = bytes.indexOf('\n');  // the next line feed at or after `start`, -1 when there is none
  while (start < bytes.size()) {
    if (feed >= 0) {
      start = feed + 1;
      feed = bytes.indexOf('\n', start);
    } else if (bytes.size() - start <= kMaxHeldConsoleBytes) {
      cut.held = bytes.mid(start);
      break;
    } else {
      start += kConsolePieceBytes;
    }
    ends.append(start);
  }
  cut.skipped = std::max(0, ends.size() - keep);
  cut.chunks.reserve(ends.size() - cut.skipped);
  for (int i = cut.skipped; i < ends.size(); ++i) {
    const int from = i == 0 ? 0 : ends[i - 1];
    cut.chunks.append({from, ends[i] - from});
  }
  return cut;
}

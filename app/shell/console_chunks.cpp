#include "console_chunks.h"

ConsoleChunks cutConsoleChunks(const QByteArray& bytes) {
  ConsoleChunks cut;
  int start = 0;
  int feed = bytes.indexOf('\n');  // the next line feed at or after `start`, -1 when there is none
  while (start < bytes.size()) {
    int end = 0;  // one past the chunk's last byte
    if (feed >= 0) {
      end = feed + 1;
      feed = bytes.indexOf('\n', end);
    } else if (bytes.size() - start <= kMaxHeldConsoleBytes) {
      cut.held = bytes.mid(start);
      break;
    } else {
      end = start + kConsolePieceBytes;
    }
    cut.chunks.append(bytes.mid(start, end - start));
    start = end;
  }
  return cut;
}

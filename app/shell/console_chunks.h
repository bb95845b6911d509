// Cuts received bytes into the chunks the console shows: each chunk ends with a line feed, so a line is shown
// whole, unless a stretch without one grows too long to wait for its end.
#pragma once

#include <QByteArray>
#include <QVector>
#include <limits>

// A remainder without a line feed of at most this many bytes waits for the rest of its line.
constexpr int kMaxHeldConsoleBytes = 1000;
// A longer stretch goes out in pieces of this many bytes.
constexpr int kConsolePieceBytes = kMaxHeldConsoleBytes + 1;

// Where a chunk lies in the bytes that were cut.
struct ConsoleChunk {
  int from;
  int size;
};

struct ConsoleChunks {
  QVector<ConsoleChunk> chunks;  // in order, to be shown now
  int skipped = 0;               // chunks before these that were cut but not kept
  QByteArray held;               // the remainder that waits; empty when everything went out
};

// `bytes` is the held remainder of the last call followed by the bytes that came since. Only the last
// `keep` chunks are kept; a display that holds no more lines than that would never show the earlier ones.
ConsoleChunks cutConsoleChunks(const QByteArray& bytes, int keep = std::numeric_limits<int>::max());

// Cuts received bytes into the chunks the console shows: each chunk ends with a line feed, so a line is shown
// whole, unless a stretch without one grows too long to wait for its end.
#pragma once

#include <QByteArray>
#include <QByteArrayList>

// A remainder without a line feed of at most this many bytes waits for the rest of its line.
constexpr int kMaxHeldConsoleBytes = 1000;
// A longer stretch goes out in pieces of this many bytes.
constexpr int kConsolePieceBytes = kMaxHeldConsoleBytes + 1;

struct ConsoleChunks {
  QByteArrayList chunks;  // in order, to be shown now
  QByteArray held;        // the remainder that waits; empty when everything went out
};

// `bytes` is the held remainder of the last call followed by the bytes that came since.
ConsoleChunks cutConsoleChunks(const QByteArray& bytes);

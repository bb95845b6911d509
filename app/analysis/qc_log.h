// The analysis's levelled console printer: levels 2 (warning), 3 (error) and 4 (progress) to standard error,
// everything else to standard output; the text exactly as formatted (no tag, no line end of its own), cut at
// kQcLogBufferSize - 1 bytes. Callers pass literal formats; outside texts go in as %s arguments.
#pragma once

#include <cstddef>
#include <functional>

inline constexpr std::size_t kQcLogBufferSize = 10240;

enum QcLogLevel : unsigned { kQcDebug = 0, kQcInfo = 1, kQcWarning = 2, kQcError = 3, kQcProgress = 4 };

void qcLog(unsigned level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// While one lives, the error messages (kQcError) that its thread prints also go to `sink`, as printed: the
// analysis worker shows them in its view. Captures nest; the newest one of a thread gets the messages.
class QcErrorCapture {
 public:
  using Sink = std::function<void(const char* text, std::size_t size)>;
  explicit QcErrorCapture(Sink sink);
  ~QcErrorCapture();
  QcErrorCapture(const QcErrorCapture&) = delete;
  QcErrorCapture& operator=(const QcErrorCapture&) = delete;

 private:
  friend void qcLog(unsigned level, const char* format, ...);
  Sink sink;
  QcErrorCapture* previous;
};

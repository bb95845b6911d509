#include "qc_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {
std::mutex printerMutex;
thread_local QcErrorCapture* errorCapture = nullptr;
}  // namespace

QcErrorCapture::QcErrorCapture(Sink sink) : sink(std::move(sink)), previous(errorCapture) { errorCapture = this; }

QcErrorCapture::~QcErrorCapture() { errorCapture = previous; }

void qcLog(unsigned level, const char* format, ...) {
  char buffer[kQcLogBufferSize];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length <= 0) return;
  const std::size_t size = static_cast<std::size_t>(length) < sizeof buffer ? length : sizeof buffer - 1;
  FILE* stream = level == kQcWarning || level == kQcError || level == kQcProgress ? stderr : stdout;
  {
    const std::lock_guard<std::mutex> lock(printerMutex);
    std::fwrite(buffer, 1, size, stream);
    std::fflush(stream);
  }
  // Outside the lock: the sink may print too.
  if (level == kQcError && errorCapture != nullptr && errorCapture->sink) errorCapture->sink(buffer, size);
}

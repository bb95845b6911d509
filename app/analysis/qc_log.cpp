#include "qc_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {
std::mutex printerMutex;
}

void qcLog(unsigned level, const char* format, ...) {
  const std::lock_guard<std::mutex> lock(printerMutex);
  char buffer[kQcLogBufferSize];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length <= 0) return;
  const std::size_t size = static_cast<std::size_t>(length) < sizeof buffer ? length : sizeof buffer - 1;
  FILE* stream = level == kQcWarning || level == kQcError || level == kQcProgress ? stderr : stdout;
  std::fwrite(buffer, 1, size, stream);
  std::fflush(stream);
}

#include "nv_log.h"

#include "nv_clock.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr std::uint32_t kMillisPerSecond = 1000;
constexpr float kBytesPerKib = 1024.0f;
constexpr double kPercent = 100.0;

std::uint32_t rate_mark = 0;

void print_prefix() {
  const std::uint32_t ms = flash_tool_msecs();
  std::printf("[%03u.%03u]", ms / kMillisPerSecond, ms % kMillisPerSecond);
}

}  // namespace

std::uint32_t flash_tool_msecs() {
  static std::uint32_t start = 0;
  const auto now = static_cast<std::uint32_t>(nv_clock::now_ms());
  if (start == 0) start = now;
  return now - start;
}

void rate_clock_start() { rate_mark = flash_tool_msecs(); }

float flash_tool_secs() {
  std::uint32_t elapsed = flash_tool_msecs() - rate_mark;
  if (elapsed == 0) elapsed = 1;
  return static_cast<float>(elapsed / kMillisPerSecond) +
         static_cast<float>(elapsed % kMillisPerSecond) / static_cast<float>(kMillisPerSecond);
}

void log_line(const char* format, ...) {
  print_prefix();
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::fflush(stdout);
}

void log_plain(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vprintf(format, arguments);
  va_end(arguments);
  std::fflush(stdout);
}

void log_progress(double percent) { log_line("[PROGRESS] %.2f%%\r\n", percent); }

void log_progress_lf(double percent) { log_line("[PROGRESS] %.2f%%\n", percent); }

void log_speed(int done, int total, float kib) {
  log_line("[SPEED] %d Bytes/%d Bytes    %.1f KBps\n", done, total, kib / flash_tool_secs());
}

void transfer_begin(int total) {
  log_progress(0.0);
  transfer_rate_begin(total);
}

void transfer_rate_begin(int total) {
  rate_clock_start();
  log_line("[SPEED] %d Bytes/%d Bytes    0 KBps\n", 0, total);
}

void transfer_progress(int done, int total) {
  log_progress(kPercent * done / total);
  log_speed(done, total, (static_cast<float>(done) + kBytesPerKib) / kBytesPerKib);
}

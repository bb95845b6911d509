// Only the kernel's terminal definitions here (see nv_uart_backend.cpp).
#include "nv_uart.h"

#include "nv_clock.h"
#include "nv_log.h"
#include "serial_rates.h"

#include <asm/termbits.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int rts_state = 0;
int dtr_state = 0;
int Nv_UartDebug = 0;

namespace {

constexpr char kDeviceFolder[] = "/dev/";
constexpr std::uint64_t kMicrosPerMilli = 1000;
// Once bytes have begun, a pause longer than this ends a read.
constexpr std::uint64_t kReadGapUs = 1000;
// A write that cannot queue a single byte for this long gives up.
constexpr std::uint64_t kWriteStallUs = 60000000;
constexpr int kLargestDump = 32;

serial_backend* installed_backend = nullptr;
int open_port = kNoPort;
// The line of the open port: its rate, and when the bytes written so far will have crossed it.
int line_baud = 0;
std::uint64_t line_busy_until_us = 0;
std::uint64_t line_free_earliest_us = 0;  // the same on a line whose clock runs fast
constexpr std::uint64_t kBitsPerByteOnLine = 10;  // start bit, 8 data bits, stop bit
constexpr std::uint64_t kBitMicrosAtOneBaud = 1000000;
// A serial line's clock may be this many per cent of its rate fast (what a receiver still takes).
constexpr std::uint64_t kNominalRatePercent = 100;
constexpr std::uint64_t kFastestRatePercent = 105;
int hung_up_port = kNoPort;

serial_backend& backend() { return installed_backend != nullptr ? *installed_backend : system_serial_backend(); }

// 8 data bits, no parity, one stop bit at `baud`.
void set_line_format(port_settings& settings, int baud) {
  settings.control_flags &= ~(CBAUD | CIBAUD | CSIZE | PARENB | PARODD | CSTOPB);
  settings.control_flags |= serial_rates::speed_code(static_cast<std::uint32_t>(baud)) | CS8;
  settings.input_speed = settings.output_speed = static_cast<std::uint32_t>(baud);
}

// Raw bytes both ways, no flow control, and the lines keep their levels when the port is closed.
void make_raw(port_settings& settings) {
  settings.input_flags &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
  settings.output_flags &= ~OPOST;
  settings.local_flags &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.control_flags &= ~(CRTSCTS | HUPCL);
  settings.control_flags |= CLOCAL | CREAD;
  settings.control_chars[VMIN] = 0;
  settings.control_chars[VTIME] = 0;
}

void dump(const char* header, const std::uint8_t* bytes, int count, const char* byte_format, bool with_count) {
  if (!Nv_UartDebug || count > kLargestDump) return;
  std::string line = header;
  char text[8];
  for (int index = 0; index < count; ++index) {
    std::snprintf(text, sizeof text, byte_format, bytes[index]);
    line += text;
  }
  if (with_count) line += ",ret:" + std::to_string(count);
  log_line("%s\n", line.c_str());
}

// Microseconds `count` bytes take on the open port's line at `rate_percent` of its baud rate.
std::uint64_t line_time_us(std::size_t count, std::uint64_t rate_percent) {
  if (line_baud <= 0) return 0;
  return static_cast<std::uint64_t>(count) * kBitsPerByteOnLine * kBitMicrosAtOneBaud * kNominalRatePercent /
         (static_cast<std::uint64_t>(line_baud) * rate_percent);
}

void release_open_port() {
  if (open_port != kNoPort) serial_close(open_port);
}

int configure_line(int port, control_line line, int level, int& stored) {
  if (port < 0) {
    stored = level;
    return 1;
  }
  backend().set_line(port, line, level != 0);
  port_settings settings;
  return backend().get_settings(port, settings) ? 1 : 0;
}

int read_bytes(int port, std::uint8_t* buffer, int count, int timeout_ms, bool gap_ends_read) {
  const std::uint64_t deadline = nv_clock::now_us() + static_cast<std::uint64_t>(std::max(timeout_ms, 0)) * kMicrosPerMilli;
  int got = 0;
  while (got < count) {
    const std::uint64_t now = nv_clock::now_us();
    // A reader held up past its time-out (a busy machine) still takes what the line holds, without waiting.
    const bool late = now >= deadline;
    const bool in_gap = gap_ends_read && got > 0;
    const std::uint64_t wait = late ? 0 : in_gap ? std::min(deadline - now, kReadGapUs) : deadline - now;
    const wait_result result = backend().wait(port, false, wait);
    if (result == wait_result::timed_out) {
      if (in_gap || late) break;
      continue;
    }
    const long moved = result == wait_result::ready
                           ? backend().read_bytes(port, buffer + got, static_cast<std::size_t>(count - got))
                           : -1;
    if (moved < 0) {
      // The line is gone (the device unplugged): nothing more will come, so the read ends now. Callers that
      // would try again tell it by serial_line_gone and give up.
      hung_up_port = port;
      break;
    }
    got += static_cast<int>(moved);
  }
  return got;
}

}  // namespace

int serial_open(const char* name, int baud) {
  // Callers tell the failure with the system's text for errno.
  if (name == nullptr || baud <= 0) {
    errno = EINVAL;
    return kSerialOpenFailed;
  }
  if (std::strlen(name) > kMaxPortNameLength) {
    errno = ENAMETOOLONG;
    return kSerialOpenFailed;
  }
  const std::string path = name[0] == '/' ? std::string(name) : kDeviceFolder + std::string(name);
  const int port = backend().open_terminal(path.c_str());
  if (port < 0) return kSerialOpenFailed;
  port_settings settings;
  bool configured = backend().get_settings(port, settings);
  if (configured) {
    make_raw(settings);
    set_line_format(settings, baud);
    configured = backend().set_settings(port, settings, apply_when::now);
  }
  if (!configured) {
    backend().close_terminal(port);
    return kSerialOpenFailed;
  }
  serial_CfgDTR(port, dtr_state);
  serial_CfgRTS(port, rts_state);
  // Some routines end without closing the port; exclusive use must still end with the process.
  static const bool release_registered = std::atexit(release_open_port) == 0;
  (void)release_registered;
  open_port = port;
  line_baud = baud;
  line_busy_until_us = 0;
  line_free_earliest_us = 0;
  hung_up_port = kNoPort;
  return port;
}

int serial_read(int port, std::uint8_t* buffer, int count, int timeout_ms) {
  const int got = read_bytes(port, buffer, count, timeout_ms, true);
  dump("[DEBUG] recv to module -- < ", buffer, got, "%02X ", true);
  return got;
}

int serial_read_until(int port, std::uint8_t* buffer, int count, int timeout_ms) {
  const int got = read_bytes(port, buffer, count, timeout_ms, false);
  dump("[DEBUG] recv to module -- < ", buffer, got, "%02x ", true);
  return got;
}

bool serial_line_gone(int port) { return port != kNoPort && port == hung_up_port; }

bool serial_module_left(int port) {
  if (!serial_line_gone(port)) return false;
  log_line("[ERROR] The module left the line.\n");
  return true;
}

int serial_write(int port, const std::uint8_t* data, int count) {
  // The line carries the bytes from the moment the port has them, also while the write waits for room.
  const std::uint64_t handed_us = nv_clock::now_us();
  int written = 0;
  while (written < count) {
    const long moved = backend().write_bytes(port, data + written, static_cast<std::size_t>(count - written));
    if (moved < 0) break;
    if (moved == 0 && backend().wait(port, true, kWriteStallUs) != wait_result::ready) break;
    written += static_cast<int>(moved);
  }
  if (port == open_port && written > 0) {
    const auto count = static_cast<std::size_t>(written);
    line_busy_until_us = std::max(handed_us, line_busy_until_us) + line_time_us(count, kNominalRatePercent);
    line_free_earliest_us = std::max(handed_us, line_free_earliest_us) + line_time_us(count, kFastestRatePercent);
  }
  dump("[DEBUG] send to module -- < ", data, written, "%02x ", false);
  return written;
}

int serial_read_waiting(int port, std::uint8_t* buffer, int count) {
  // A read whose time is up already takes what the line holds and no more.
  return read_bytes(port, buffer, count, 0, false);
}

int serial_flush(int port) {
  backend().purge(port);
  if (port == open_port) line_busy_until_us = line_free_earliest_us = 0;
  return 0;
}

int serial_change_br(int port, int baud) {
  port_settings settings;
  if (!backend().get_settings(port, settings)) return -1;
  if (baud <= 0) return -2;
  set_line_format(settings, baud);
  if (!backend().set_settings(port, settings, apply_when::after_output)) return -2;
  if (port == open_port) line_baud = baud;
  return 0;
}

int serial_CfgEvenParity(int port) {
  port_settings settings;
  const bool read = backend().get_settings(port, settings);
  if (read) {
    settings.control_flags = (settings.control_flags | PARENB) & ~PARODD;
    if (backend().set_settings(port, settings, apply_when::now)) return 0;
  }
  log_line(read ? "[ERROR] Unable to set serial port configuration\n"
                : "[ERROR] Unable to obtain serial port configuration\n");
  serial_close(port);
  return -1;
}

int serial_CfgRTS(int port, int level) { return configure_line(port, control_line::rts, level, rts_state); }

int serial_CfgDTR(int port, int level) { return configure_line(port, control_line::dtr, level, dtr_state); }

int serial_sending_ms(int port) {
  const std::uint64_t now = nv_clock::now_us();
  if (port != open_port || line_busy_until_us <= now) return 0;
  return static_cast<int>((line_busy_until_us - now + kMicrosPerMilli - 1) / kMicrosPerMilli);
}

std::uint64_t serial_crossed_us(int port) { return port == open_port ? line_busy_until_us : 0; }

std::uint64_t serial_crossed_earliest_us(int port) { return port == open_port ? line_free_earliest_us : 0; }

std::uint64_t serial_line_least_us(int port, std::size_t count) {
  return port == open_port ? line_time_us(count, kFastestRatePercent) : 0;
}

bool serial_await_input(int port, std::uint64_t timeout_us) {
  const wait_result result = backend().wait(port, false, timeout_us);
  if (result == wait_result::hung_up) hung_up_port = port;
  return result == wait_result::ready;
}

int serial_close(int port) {
  backend().close_terminal(port);
  if (port == open_port) open_port = kNoPort;
  if (port == hung_up_port) hung_up_port = kNoPort;
  return 0;
}

bool serial_is_open(int port) { return port != kNoPort && port == open_port; }

int serial_enable_debug() {
  Nv_UartDebug = 1;
  return 0;
}

void serial_use_backend(serial_backend* replacement) { installed_backend = replacement; }

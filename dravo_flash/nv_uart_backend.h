// What the serial layer asks of the operating system, behind one small interface, so that the settings and
// line levels it requests can be checked against a stand-in.
#pragma once

#include <cstddef>
#include <cstdint>

// Field for field the kernel's terminal settings block (termios2), so any baud rate can be set.
struct port_settings {
  std::uint32_t input_flags = 0;
  std::uint32_t output_flags = 0;
  std::uint32_t control_flags = 0;
  std::uint32_t local_flags = 0;
  std::uint8_t line_discipline = 0;
  std::uint8_t control_chars[19] = {};
  std::uint32_t input_speed = 0;
  std::uint32_t output_speed = 0;
};

enum class control_line { rts, dtr };
// When new settings take effect: at once, or once the bytes already queued have left at the old ones.
enum class apply_when { now, after_output };
enum class wait_result { ready, timed_out, hung_up };

class serial_backend {
 public:
  virtual ~serial_backend() = default;
  // Opens a terminal for exclusive use: never creates or truncates anything, refuses what is not a terminal
  // or is in use. A descriptor, or -1.
  virtual int open_terminal(const char* path) = 0;
  // Gives up exclusive use and closes.
  virtual void close_terminal(int fd) = 0;
  virtual bool get_settings(int fd, port_settings& settings) = 0;
  virtual bool set_settings(int fd, const port_settings& settings, apply_when when) = 0;
  // Raises or lowers a modem control line; terminals without such lines ignore it.
  virtual void set_line(int fd, control_line line, bool raised) = 0;
  // Discards what is queued in both directions.
  virtual void purge(int fd) = 0;
  // Waits up to `us` on the flasher's clock until bytes can be read (or written).
  virtual wait_result wait(int fd, bool for_writing, std::uint64_t us) = 0;
  // Bytes moved, 0 when none could be moved now, negative when the line is gone.
  virtual long read_bytes(int fd, std::uint8_t* buffer, std::size_t size) = 0;
  virtual long write_bytes(int fd, const std::uint8_t* data, std::size_t size) = 0;
};

// The operating system's terminals.
serial_backend& system_serial_backend();

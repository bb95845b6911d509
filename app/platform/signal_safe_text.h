// Text output for signal handlers: fixed buffers, no allocation, no locks, only write(2).
#pragma once

#include <cstddef>
#include <cstdint>

namespace dv {

// Collects text in a fixed buffer and writes it to a descriptor when full or flushed.
class SignalSafeText {
 public:
  static constexpr std::size_t kBufferSize = 512;

  explicit SignalSafeText(int fd) : fd(fd) {}
  ~SignalSafeText() { flush(); }
  SignalSafeText(const SignalSafeText&) = delete;
  SignalSafeText& operator=(const SignalSafeText&) = delete;

  SignalSafeText& text(const char* zeroTerminated);
  SignalSafeText& decimal(std::int64_t value);
  // "0x" and 16 lower-case digits.
  SignalSafeText& hex(std::uint64_t value);
  void flush();

 private:
  void put(char c);

  int fd;
  char buffer[kBufferSize];
  std::size_t used = 0;
};

// Sixteen bytes as a GUID text: 8-4-4-4-12 lower-case hexadecimal digits and a terminating zero.
constexpr std::size_t kGuidTextSize = 37;
void formatGuid(const unsigned char (&bytes)[16], char (&out)[kGuidTextSize]);

}  // namespace dv

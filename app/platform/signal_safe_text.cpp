#include "signal_safe_text.h"

#include <unistd.h>

namespace dv {
namespace {
constexpr char kDigits[] = "0123456789abcdef";
constexpr int kHexDigits = 16;
constexpr int kMaxDecimalDigits = 20;
constexpr int kGuidGroupEnds[] = {4, 6, 8, 10};  // byte counts after which a hyphen follows
}  // namespace

SignalSafeText& SignalSafeText::text(const char* zeroTerminated) {
  for (const char* c = zeroTerminated; *c != '\0'; ++c) put(*c);
  return *this;
}

SignalSafeText& SignalSafeText::decimal(std::int64_t value) {
  // Magnitude as unsigned so that the smallest value does not overflow.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char digits[kMaxDecimalDigits];
  int count = 0;
  do {
    digits[count++] = kDigits[magnitude % 10];
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) put('-');
  while (count > 0) put(digits[--count]);
  return *this;
}

SignalSafeText& SignalSafeText::hex(std::uint64_t value) {
  put('0');
  put('x');
  for (int shift = (kHexDigits - 1) * 4; shift >= 0; shift -= 4) put(kDigits[(value >> shift) & 0xF]);
  return *this;
}

void SignalSafeText::put(char c) {
  if (used == kBufferSize) flush();
  buffer[used++] = c;
}

void SignalSafeText::flush() {
  std::size_t done = 0;
  while (done < used) {
    const ssize_t written = ::write(fd, buffer + done, used - done);
    if (written <= 0) break;  // nothing better to do inside a crash
    done += static_cast<std::size_t>(written);
  }
  used = 0;
}

void formatGuid(const unsigned char (&bytes)[16], char (&out)[kGuidTextSize]) {
  std::size_t pos = 0;
  int group = 0;
  for (int i = 0; i < 16; ++i) {
    out[pos++] = kDigits[bytes[i] >> 4];
    out[pos++] = kDigits[bytes[i] & 0xF];
    if (group < 4 && i + 1 == kGuidGroupEnds[group]) {
      out[pos++] = '-';
      ++group;
    }
  }
  out[pos] = '\0';
}

}  // namespace dv

// Text formatted piece by piece into a caller's buffer of known size, never past it.
#pragma once

#include "printable.hpp"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace lumo::engine {

class BoundedText {
 public:
  BoundedText(char* out, int capacity) : out_(out), capacity_(capacity) {
    if (capacity_ > 0) out_[0] = '\0';
  }
  void add(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (length_ + 1 >= capacity_) return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out_ + length_, static_cast<size_t>(capacity_ - length_), format, args);
    va_end(args);
    if (n > 0) length_ = length_ + n < capacity_ ? length_ + n : capacity_ - 1;
  }
  int length() const { return length_; }
  // Whether every number written as a column was finite.
  bool finite() const { return printed_.finite(); }

  // Columns as "%s%*.*f" (zero_pad: "%s%0*.*f") and "%s%*d" of separator and value would write them, formatted
  // without the format parser: solution lines hold many of them.
  void column(const char* sep, double value, int width, int decimals, bool zero_pad = false) {
    printed_(value);
    char digits[kNumberMax];
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return add("%s%*.*f", sep, width, decimals, value);
    put_column(sep, digits, static_cast<int>(r.ptr - digits), width, zero_pad && std::isfinite(value));
  }
  void column(const char* sep, int value, int width) {
    char digits[kNumberMax];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    put_column(sep, digits, static_cast<int>(r.ptr - digits), width, false);
  }

 private:
  static constexpr int kNumberMax = 330;  // a finite double with a fixed point and its decimals

  void put(const char* text, int n) {
    const int kept = n < capacity_ - 1 - length_ ? n : capacity_ - 1 - length_;
    if (kept <= 0) return;
    std::memcpy(out_ + length_, text, static_cast<size_t>(kept));
    length_ += kept;
    out_[length_] = '\0';
  }
  void pad(char c, int n) {
    for (; n > 0 && length_ + 1 < capacity_; --n) out_[length_++] = c;
    if (length_ < capacity_) out_[length_] = '\0';
  }
  void put_column(const char* sep, const char* digits, int n, int width, bool zero_pad) {
    put(sep, static_cast<int>(std::strlen(sep)));
    if (zero_pad && n > 0 && digits[0] == '-') {
      put(digits, 1);
      pad('0', width - n);
      put(digits + 1, n - 1);
      return;
    }
    pad(zero_pad ? '0' : ' ', width - n);
    put(digits, n);
  }

  char* out_;
  int capacity_;
  int length_ = 0;
  PrintedNumbers printed_;
};

// Text of a writer to a file stream with one block write, when there is any.
inline void write_text(std::FILE* fp, const char* text, int length) {
  if (length > 0) std::fwrite(text, 1, static_cast<size_t>(length), fp);
}

}  // namespace lumo::engine

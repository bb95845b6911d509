// Text formatted piece by piece into a caller's buffer of known size, never past it.
#pragma once

#include <cstdarg>
#include <cstdio>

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

 private:
  char* out_;
  int capacity_;
  int length_ = 0;
};

// Text of a writer to a file stream with one block write, when there is any.
inline void write_text(std::FILE* fp, const char* text, int length) {
  if (length > 0) std::fwrite(text, 1, static_cast<size_t>(length), fp);
}

}  // namespace lumo::engine

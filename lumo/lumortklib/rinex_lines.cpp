#include "rinex_lines.hpp"

#include <cstring>

namespace lumo::rinex {

bool LineReader::refill() {
  if (eof_) return false;
  if (begin_ > 0) {
    std::memmove(block_, block_ + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  const std::size_t got = std::fread(block_ + end_, 1, kBlockBytes - end_, fp_);
  if (got == 0) eof_ = true;
  end_ += got;
  return got > 0;
}

void LineReader::skip_to_line_end() {
  for (;;) {
    const void* nl = std::memchr(block_ + begin_, '\n', end_ - begin_);
    if (nl) {
      begin_ = static_cast<const char*>(nl) - block_ + 1;
      return;
    }
    begin_ = end_ = 0;
    if (!refill()) return;
  }
}

void LineReader::finish(char* text, std::size_t size) {
  text[size] = '\0';
  if (size > 0 && text[size - 1] == '\r') text[--size] = '\0';
  text_ = text;
  size_ = static_cast<int>(strnlen(text, size));
}

bool LineReader::next() {
  if (held_) {
    held_ = false;
    return true;
  }
  for (;;) {
    const std::size_t avail = end_ - begin_;
    char* start = block_ + begin_;
    if (char* nl = static_cast<char*>(std::memchr(start, '\n', avail))) {
      std::size_t size = static_cast<std::size_t>(nl - start);
      begin_ += size + 1;
      if (size > static_cast<std::size_t>(kMaxLineChars)) {
        size = kMaxLineChars;
        ++overlong_;
      }
      finish(start, size);  // the terminator lands on the line end or on a skipped character
      return true;
    }
    if (avail > static_cast<std::size_t>(kMaxLineChars)) {
      // No line end within reach: keep the start, skip the rest of the line.
      std::memcpy(line_, start, kMaxLineChars);
      begin_ = end_;
      skip_to_line_end();
      ++overlong_;
      finish(line_, kMaxLineChars);
      return true;
    }
    if (!refill()) {
      if (avail == 0) return false;
      // The last line of a file without a final line end.
      std::memcpy(line_, start, avail);
      begin_ = end_;
      finish(line_, avail);
      return true;
    }
  }
}

}  // namespace lumo::rinex

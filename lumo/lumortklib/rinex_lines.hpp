// Text lines of a RINEX file, read in large blocks.
//
// Every line is handed out NUL-terminated and without its line end (LF or CR LF). A line longer than the
// reader's line buffer keeps its first kMaxLineChars characters; the rest up to the line end is skipped and
// never comes back as a line of its own. A NUL byte ends the line's text, as it would for any C text routine.
#pragma once

#include <cstddef>
#include <cstdio>

namespace lumo::rinex {

constexpr int kLineBufferBytes = 1028;               // the format's longest record needs 1011 characters
constexpr int kMaxLineChars = kLineBufferBytes - 1;  // the buffer keeps its terminator
constexpr std::size_t kBlockBytes = 64 * 1024;

class LineReader {
 public:
  explicit LineReader(std::FILE* fp) : fp_(fp) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Moves to the next line; false at the end of the file (or on a read error).
  bool next();
  // Makes the next call of next() hand out the current line again.
  void hold() { held_ = true; }

  const char* text() const { return text_; }
  int size() const { return size_; }
  // Lines cut to kMaxLineChars so far.
  int overlong() const { return overlong_; }

 private:
  bool refill();
  void skip_to_line_end();
  void finish(char* text, std::size_t size);

  std::FILE* fp_;
  char block_[kBlockBytes];
  std::size_t begin_ = 0;  // first unread byte of block_
  std::size_t end_ = 0;    // one past the last byte read into block_
  char line_[kLineBufferBytes];
  const char* text_ = "";
  int size_ = 0;
  int overlong_ = 0;
  bool held_ = false;
  bool eof_ = false;
};

}  // namespace lumo::rinex

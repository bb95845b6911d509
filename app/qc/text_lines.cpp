#include "text_lines.h"

bool read_bounded_line(std::FILE* fp, char* line, size_t size) {
  size_t n = 0;
  int c = std::getc(fp);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = std::getc(fp)) {
    if (n + 1 < size) line[n++] = static_cast<char>(c);
  }
  if (size > 0) line[n] = '\0';
  return true;
}

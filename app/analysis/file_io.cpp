#include "file_io.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <memory>

namespace {
constexpr std::size_t kLineBuffer = 512;
}  // namespace

int64_t fileSize(const std::string& path) {
  const File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    std::printf("error:%d\n", errno);
    return 0;
  }
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file.get());
  return size < 0 ? 0 : size;
}

long readChunk(FILE* file, std::size_t n, char* buffer) {
  if (!file) return -1;
  std::memset(buffer, 0, n);
  return static_cast<long>(std::fread(buffer, 1, n, file));
}

long readWholeFile(const std::string& path, int64_t size, std::string& out) {
  out.clear();
  if (size < 0 || size > kWholeFileLimit) return -1;
  const File file(std::fopen(path.c_str(), "rb"));
  if (!file) return -1;
  out.resize(static_cast<std::size_t>(size));
  const std::size_t read = std::fread(out.data(), 1, out.size(), file.get());
  out.resize(read);
  return static_cast<long>(read);
}

void printCrlf(FILE* file, const char* format, ...) {
  if (!file) return;
  char small[kLineBuffer];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return;
  }
  std::string text;
  if (static_cast<std::size_t>(length) < sizeof small) {
    text.assign(small, length);
  } else {
    text.resize(length + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    text.resize(length);
  }
  va_end(again);
  std::size_t start = 0;
  for (std::size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1) {
    std::fwrite(text.data() + start, 1, at - start, file);
    std::fputs("\r\n", file);
  }
  std::fwrite(text.data() + start, 1, text.size() - start, file);
}

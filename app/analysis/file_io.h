// Small file helpers of the analysis: sizes, blocks, whole files, and text written with CR LF line ends as
// the report files carry them on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// A file opened with fopen, closed when it goes.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

inline constexpr int64_t kWholeFileLimit = 16 * 1024 * 1024;  // the largest file read in one piece

// Size in bytes; 0 after printing "error:%d\n" with errno on standard output when the file cannot be opened.
int64_t fileSize(const std::string& path);
// -1 for a null file; else zeroes n bytes of buffer and reads up to n bytes, returning the count.
long readChunk(FILE* file, std::size_t n, char* buffer);
// Reads up to `size` bytes of the file into out, cut to what was read; -1 (out empty) when the file cannot be
// opened or size is negative or above kWholeFileLimit.
long readWholeFile(const std::string& path, int64_t size, std::string& out);
// printf into file with every "\n" of the result written as "\r\n"; nothing for a null file.
void printCrlf(FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

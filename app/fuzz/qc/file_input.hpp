// Fuzzed bytes as a file the toolkit's readers open by name: one temporary file per process, rewritten for
// every input and removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

class FuzzFile {
 public:
  FuzzFile() {
    char name[] = "/tmp/qc_fuzz_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    path_ = name;
  }
  ~FuzzFile() { std::remove(path_.c_str()); }

  const char* path() const { return path_.c_str(); }

  const char* write(const uint8_t* data, size_t size) {
    std::FILE* fp = std::fopen(path_.c_str(), "wb");
    if (!fp || std::fwrite(data, 1, size, fp) != size || std::fclose(fp) != 0) std::abort();
    return path_.c_str();
  }

 private:
  std::string path_;
};

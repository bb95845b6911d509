// Test support for files and programs: temporary folders, the current folder and the search path for a test's
// duration, file contents, and gzip and tar archives built in memory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test_files {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end of the test.
class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/lumo_files_XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempFolder() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes a folder current for the test's duration, so names can start with '-'.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
  ~CurrentFolder() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

// Replaces PATH for the test's duration.
class SearchPath {
 public:
  explicit SearchPath(const std::string& value) : previous_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", value.c_str(), 1);
  }
  ~SearchPath() { setenv("PATH", previous_.c_str(), 1); }

 private:
  std::string previous_;
};

inline void write_file(const std::string& name, const std::string& content) {
  std::ofstream(name, std::ios::binary) << content;
}

inline std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_gzip(const std::string& name, const std::string& content) {
  gzFile gz = gzopen(name.c_str(), "wb");
  ASSERT_NE(gz, nullptr) << name;
  gzwrite(gz, content.data(), static_cast<unsigned>(content.size()));
  gzclose(gz);
}

// The gzip file `gz` unpacked into `into`/<its name without ".gz">; the path of the unpacked file.
inline std::string unpack_gzip(const std::string& gz, const TempFolder& into) {
  const std::string name = fs::path(gz).filename().string();
  const std::string target = into / name.substr(0, name.size() - std::string(".gz").size());
  gzFile in = gzopen(gz.c_str(), "rb");
  EXPECT_NE(in, nullptr) << gz;
  if (!in) return target;
  std::ofstream out(target, std::ios::binary);
  char buffer[1 << 16];
  for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;) out.write(buffer, n);
  gzclose(in);
  return target;
}

// A ustar archive holding one regular file.
inline std::string tar_of(const std::string& member, const std::string& content) {
  constexpr size_t kBlock = 512;
  std::string header(kBlock, '\0');
  auto field = [&](size_t offset, const std::string& value) { header.replace(offset, value.size(), value); };
  char octal[16];
  field(0, member);
  field(100, "0000644");
  field(108, "0000000");
  field(116, "0000000");
  std::snprintf(octal, sizeof octal, "%011o", static_cast<unsigned>(content.size()));
  field(124, octal);
  field(136, "00000000000");
  field(148, "        ");
  header[156] = '0';
  field(257, std::string("ustar\0" "00", 8));
  unsigned sum = 0;
  for (unsigned char c : header) sum += c;
  std::snprintf(octal, sizeof octal, "%06o", sum);
  field(148, std::string(octal) + std::string(1, '\0') + " ");
  std::string data = content;
  data.resize((content.size() + kBlock - 1) / kBlock * kBlock, '\0');
  return header + data + std::string(2 * kBlock, '\0');
}

}  // namespace test_files

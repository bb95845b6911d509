// What the flasher's end-to-end tests share: a scratch folder for images and flash files, and runs of the
// flasher as a child process with its lines.
#pragma once

#include "child_process.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace flash_test {

// The longest any path of the flasher waits for one answer before it gives up (the STA9100's erase).
constexpr int kLongestAnswerWaitMs = 240000;
// What a whole run may take besides that wait: the work of a sanitizer build on a busy two-core machine.
constexpr int kRunWorkMs = 120000;
// A run that takes longer than this has hung: a missed answer ends in the flasher's own FAIL line before.
constexpr int kFlashRunLimitMs = kLongestAnswerWaitMs + kRunWorkMs;
// The device simulator's time limit (seconds), beyond two whole runs of a test.
inline const std::string kDeviceTimeLimitSeconds = std::to_string(2 * kFlashRunLimitMs / 1000);

// Seconds on the monotonic clock, as the device simulator stamps its events.
inline double monotonic_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A folder of its own per test, removed afterwards.
class scratch_folder {
 public:
  scratch_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dravo_flash_XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  std::string path(const std::string& name) const { return (path_ / name).string(); }

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path(name);
  }

  std::vector<std::uint8_t> read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path path_;
};

// Bytes that differ from block to block, so a block sent twice or out of place shows.
inline std::vector<std::uint8_t> image_bytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t state = 0x2545F491u;
  for (auto& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<std::uint8_t>(state);
  }
  return bytes;
}

// The image as an XMODEM receiver stores it: filled up to whole 1024-byte blocks with 0x1A.
inline std::vector<std::uint8_t> padded(std::vector<std::uint8_t> bytes) {
  constexpr std::size_t kBlock = 1024;
  constexpr std::uint8_t kFill = 0x1A;
  bytes.resize((bytes.size() + kBlock - 1) / kBlock * kBlock, kFill);
  return bytes;
}

// `program` followed by its arguments.
inline std::vector<std::string> flash_command(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

inline run_result run_flash(const std::string& program, const std::vector<std::string>& arguments,
                            int timeout_ms = kFlashRunLimitMs, const std::string& output_file = {}) {
  return run_program(flash_command(program, arguments), timeout_ms, output_file);
}

// The lines of its standard output that match `pattern`.
inline std::vector<std::string> matching_lines(const std::string& output, const std::string& pattern) {
  const std::regex wanted(pattern);
  std::vector<std::string> found;
  for (const std::string& line : lines_of(output)) {
    if (std::regex_search(line, wanted)) found.push_back(line);
  }
  return found;
}

// The time stamp "[sss.mmm]" of every tagged text, and as the beginning of a line.
constexpr const char* kTimeStamp = R"(\[\d{3,}\.\d{3}\])";
constexpr const char* kTimePrefix = R"(^\[\d{3,}\.\d{3}\])";

}  // namespace flash_test

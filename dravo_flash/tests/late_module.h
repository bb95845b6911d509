// Whether a simulated module answered the second sync word only after the flasher had given up on it. The
// flasher waits 50 ms for that answer; a simulator held up longer by a busy test machine fails the run for a
// reason that is not the flasher's.
#pragma once

#include "child_process.h"
#include "flash_device.h"
#include "flash_support.h"
#include "wait_bound.h"

#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace flash_test {

constexpr double kStampResolutionMs = 1;
constexpr double kMillisPerSecond = 1000;
constexpr const char* kSecondWordFailure = R"(\[ERROR\] Sync the serial failed,err: 0x401)";

// The time stamp (ms on the flasher's clock) of its first line that matches `pattern`.
inline std::optional<double> stamp_of_line(const std::string& output, const std::string& pattern) {
  const std::regex stamped(R"(^\[(\d{3,})\.(\d{3})\])" + pattern);
  std::smatch parts;
  for (const std::string& line : lines_of(output)) {
    if (std::regex_search(line, parts, stamped)) return std::stod(parts[1]) * kMillisPerSecond + std::stod(parts[2]);
  }
  return std::nullopt;
}

// Sound, never an excuse for the flasher: its clock starts before it prints "Synchronize...", which comes before
// the first word the module heard, so it gave up no later than that first word plus the time between the two
// stamps (on a clock `clock_factor` times faster than the system's). An answer that went out later came too late.
// `events`: the module's, with their times (seconds on the monotonic clock).
inline bool second_word_answered_late(const std::string& output,
                                      const std::vector<std::pair<double, std::string>>& events,
                                      unsigned clock_factor) {
  const auto synchronizing = stamp_of_line(output, R"(\[INFO\] Synchronize\.\.\.)");
  const auto failed = stamp_of_line(output, kSecondWordFailure);
  if (!synchronizing || !failed) return false;
  std::optional<double> first_word;
  std::optional<double> answered;
  for (const auto& [seconds, text] : events) {
    if (text == "first word" && !first_word) first_word = seconds;
    if (text == "sync") answered = seconds;
  }
  if (!first_word || !answered) return false;
  const double gave_up_by = *first_word + (*failed - *synchronizing + kStampResolutionMs) / clock_factor / kMillisPerSecond;
  return *answered > gave_up_by;
}

// Judged once the module has taken the second word (it may come to it after the flasher has ended).
inline bool second_word_answered_late(const run_result& run, flash_device& device, unsigned clock_factor) {
  if (!stamp_of_line(run.out, kSecondWordFailure) || !device.wait_for("second word", dravo_test::kWaitMs)) return false;
  return second_word_answered_late(run.out, device.timed_events(), clock_factor);
}

}  // namespace flash_test

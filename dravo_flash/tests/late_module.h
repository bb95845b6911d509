// Whether a simulated module took longer to answer the second sync word than the flasher owes it. The flasher
// waits 50 ms for that answer; a simulator held up longer by a busy test machine fails the run for a reason that
// is not the flasher's. A flasher that gives up sooner is never excused: only the module's own delay counts.
#pragma once

#include "child_process.h"
#include "flash_device.h"
#include "flash_support.h"
#include "wait_bound.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace flash_test {

constexpr double kStampResolutionMs = 1;
constexpr double kMillisPerSecond = 1000;
// What the flasher owes the module for its answer to the second word, on the system's clock (the fast clock
// keeps a wait this short at its length).
constexpr double kSecondWordWaitMs = 50;
constexpr const char* kSecondWordFailure = R"(\[ERROR\] Sync the serial failed,err: 0x401)";
// Runs of a download whose module took longer than the flasher owes it to answer the second sync word (a busy test
// machine), after which the last run stands.
constexpr int kRunsForALateModule = 3;

// The time stamp (ms on the flasher's clock) of its first line that matches `pattern`.
inline std::optional<double> stamp_of_line(const std::string& output, const std::string& pattern) {
  const std::regex stamped(R"(^\[(\d{3,})\.(\d{3})\])" + pattern);
  std::smatch parts;
  for (const std::string& line : lines_of(output)) {
    if (std::regex_search(line, parts, stamped)) return std::stod(parts[1]) * kMillisPerSecond + std::stod(parts[2]);
  }
  return std::nullopt;
}

// The module's delay is the time from the word's arrival to its right answer going out; the word had arrived by
// the time the module read it, and by the time the flasher gave up (its clock starts before it prints
// "Synchronize...", which comes before the first word the module heard, so it gave up no later than that first
// word plus the time between the two stamps, on a clock `clock_factor` times faster than the system's). A wrong
// word is never late. `events`: the module's, with their times (seconds on the monotonic clock).
inline bool second_word_answered_late(const std::string& output,
                                      const std::vector<std::pair<double, std::string>>& events,
                                      unsigned clock_factor) {
  const auto synchronizing = stamp_of_line(output, R"(\[INFO\] Synchronize\.\.\.)");
  const auto failed = stamp_of_line(output, kSecondWordFailure);
  if (!synchronizing || !failed) return false;
  std::optional<double> first_word;
  std::optional<double> heard;
  std::optional<double> answered;
  for (const auto& [seconds, text] : events) {
    if (text == "first word" && !first_word) first_word = seconds;
    if (text == "second word heard") heard = seconds;
    if (text == "sync") answered = seconds;
  }
  if (!first_word || !heard || !answered) return false;
  const double gave_up_by = *first_word + (*failed - *synchronizing + kStampResolutionMs) / clock_factor / kMillisPerSecond;
  const double arrived_by = std::min(*heard, gave_up_by);
  return (*answered - arrived_by) * kMillisPerSecond > kSecondWordWaitMs;
}

// Judged once the module has taken the second word (it may come to it after the flasher has ended), or has found
// the port closed first: a module the machine held up so long that the flasher had given up before it even read
// the word was late too.
inline bool second_word_answered_late(const run_result& run, flash_device& device, unsigned clock_factor) {
  if (!stamp_of_line(run.out, kSecondWordFailure) ||
      !device.wait_for_any({"second word", "hangup"}, dravo_test::kWaitMs)) {
    return false;
  }
  if (!device.has_event("second word")) return device.has_event("first word") && !device.has_event("second word heard");
  return second_word_answered_late(run.out, device.timed_events(), clock_factor);
}

}  // namespace flash_test

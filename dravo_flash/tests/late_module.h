// Whether a busy test machine, not the flasher, failed a run: a download goes again on a fresh module only where
// the simulated module's own record shows that the machine held it up past the row's room, the time between when
// the module's design sends a byte and the flasher's bound for it. A flasher that gives up sooner than its bound
// is never excused: only the module's own lateness counts, and the last run stands.
#pragma once

#include "child_process.h"
#include "flash_device.h"
#include "flash_support.h"
#include "wait_bound.h"

#include <algorithm>
#include <cstdio>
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
// How long the boot-frame sync keeps the line quiet for late answers to its earlier first words before it writes
// the second word.
constexpr double kLateSyncAnswerMs = 50;
// How long after a part of a Teseo module's answer to a piece the flasher still takes its next part.
constexpr int kAnswerPartsGapMs = 500;
// Runs of a download whose module a busy machine held up past the row's room, of which the last stands.
constexpr int kRunsForALateModule = 3;
// How far inside a bound of the flasher the rows that answer just inside it answer: a wait cut by 5 ms fails them.
constexpr int kJustInsideMs = 3;

// The simulator's note of bytes that went out later than the module meant them to.
constexpr const char* kHeldEvent = "held ";

// Runs `attempt` (a download on a fresh module that returns whether the module was held up past the row's room)
// until a run stands: the first whose module was not, or the kRunsForALateModule-th. Returns whether the module of
// the run that stands was held up too: its result then tells nothing of the flasher, and the test checks only what
// holds either way (expect_one_result).
template <typename Attempt>
bool run_until_one_stands(const std::string& legend, Attempt attempt) {
  bool held = attempt();
  for (int run = 1; held && run < kRunsForALateModule; ++run) {
    std::fprintf(stderr, "%s: the module's record shows a busy machine held it up past the row's room; again on a "
                         "fresh module\n", legend.c_str());
    held = attempt();
  }
  if (held) {
    std::fprintf(stderr, "%s: held up past the row's room in every run; the last run is checked for what holds "
                         "whatever its result\n", legend.c_str());
  }
  return held;
}

// Whether the module sent bytes that it meant to send before `until` (the flasher's end, on the monotonic clock)
// more than `room_ms` later than it meant to (so late, it may be, that the flasher had ended). Judged once the
// module has seen the port closed, by when every event of the run is out.
inline bool module_held_past(flash_device& device, double room_ms, double until) {
  device.wait_for_any({"hangup", "vanished"}, dravo_test::kWaitMs);
  const std::string held = kHeldEvent;
  for (const auto& [when, event] : device.timed_events()) {
    if (event.rfind(held, 0) != 0) continue;
    const double late_ms = std::stod(event.substr(held.size()));
    if (late_ms > room_ms && when - late_ms / kMillisPerSecond <= until) return true;
  }
  return false;
}

// The time stamp (ms on the flasher's clock) of its first line that matches `pattern`.
inline std::optional<double> stamp_of_line(const std::string& output, const std::string& pattern) {
  const std::regex stamped(R"(^\[(\d{3,})\.(\d{3})\])" + pattern);
  std::smatch parts;
  for (const std::string& line : lines_of(output)) {
    if (std::regex_search(line, parts, stamped)) return std::stod(parts[1]) * kMillisPerSecond + std::stod(parts[2]);
  }
  return std::nullopt;
}

// When the flasher gave up on the second word at the latest (seconds on the monotonic clock): its clock starts
// before it prints "Synchronize...", which comes before the first word the module heard (at `first_word`), so it
// gave up no later than that first word plus the time between the two stamps, on a clock `clock_factor` times
// faster than the system's.
inline std::optional<double> second_word_given_up_by(const std::string& output, double first_word,
                                                     unsigned clock_factor) {
  const auto synchronizing = stamp_of_line(output, R"(\[INFO\] Synchronize\.\.\.)");
  const auto failed = stamp_of_line(output, kSecondWordFailure);
  if (!synchronizing || !failed) return std::nullopt;
  return first_word + (*failed - *synchronizing + kStampResolutionMs) / clock_factor / kMillisPerSecond;
}

// Whether the module took longer than the flasher owes it to answer the second sync word: from the word's arrival
// (by the time the module read it, and by the time the flasher gave up) to its right answer going out, or to the
// module's noticing the port closed without having read the word. A wrong word is never late. `events`: the
// module's, with their times (seconds on the monotonic clock), of this run only.
inline bool second_word_answered_late(const std::string& output,
                                      const std::vector<std::pair<double, std::string>>& events,
                                      unsigned clock_factor) {
  std::optional<double> first_word;
  std::optional<double> heard;
  std::optional<double> answered;
  std::optional<double> hangup;
  for (const auto& [seconds, text] : events) {
    if (text == "first word" && !first_word) first_word = seconds;
    if (text == "second word heard") heard = seconds;
    if (text == "sync") answered = seconds;
    if (text == "hangup") hangup = seconds;
  }
  if (!first_word) return false;
  const auto gave_up_by = second_word_given_up_by(output, *first_word, clock_factor);
  if (!gave_up_by) return false;
  if (!heard) answered = hangup;
  if (!answered) return false;
  const double arrived_by = std::min(heard.value_or(*gave_up_by), *gave_up_by);
  return (*answered - arrived_by) * kMillisPerSecond > kSecondWordWaitMs;
}

// Judged once the module has taken the second word (it may come to it after the flasher has ended), or has found
// the port closed first, on the module's events since `since` (the run's start on the monotonic clock).
inline bool second_word_answered_late(const run_result& run, flash_device& device, unsigned clock_factor,
                                      double since = 0) {
  if (!stamp_of_line(run.out, kSecondWordFailure) ||
      !device.wait_for_any({"second word", "hangup"}, dravo_test::kWaitMs, since)) {
    return false;
  }
  std::vector<std::pair<double, std::string>> events = device.timed_events();
  events.erase(std::remove_if(events.begin(), events.end(), [&](const auto& event) { return event.first < since; }),
               events.end());
  return second_word_answered_late(run.out, events, clock_factor);
}

}  // namespace flash_test

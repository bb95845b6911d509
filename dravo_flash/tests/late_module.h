// Whether a busy test machine, not the flasher, failed a run: a download goes again on a fresh module only where
// the simulated module's own record shows that the machine held up the very bytes a bound of the flasher concerns
// (the module, or the line that carries them) past the row's room, the time between when the module's design has
// them on the flasher's side and the flasher's bound for them. The flasher's output never excuses it, nor bytes
// the bound does not concern, nor an answer to a word the module never received; the last run stands. Every run
// that goes again, and every last run checked only for what holds either way, says so in a line of its own on
// standard error and in the notes that the test script prints after the suite.
#pragma once

#include "flash_checks.h"
#include "flash_device.h"
#include "wait_bound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace flash_test {

constexpr double kMillisPerSecond = 1000;
// What the flasher owes the module for its answer to the second word, on the system's clock (the fast clock
// keeps a wait this short at its length).
constexpr double kSecondWordWaitMs = 50;
// How long the boot-frame sync keeps the line quiet for late answers to its earlier first words before it writes
// the second word.
constexpr double kLateSyncAnswerMs = 50;
// How long after a part of a Teseo module's answer to a piece the flasher still takes its next part.
constexpr int kAnswerPartsGapMs = 500;
// Runs of a download whose module a busy machine held up past the row's room, of which the last stands.
constexpr int kRunsForALateModule = 3;
// How far inside a bound of the flasher the rows that answer just inside it answer: a wait cut by 5 ms fails them.
constexpr int kJustInsideMs = 3;

// The simulator's note of bytes that became readable on the flasher's side later than the module meant them to:
// "held MS STEP".
constexpr const char* kHeldEvent = "held ";

// A bound of the flasher on the module's bytes: the simulator's name for the bytes it concerns (a pattern of the
// step they answer: "sync2", "chunk rest" for the late rests of the answers to the chunks, ".*" for every answer)
// and how much later than the module's design they may reach the flasher's side before they meet the bound.
struct bound_room {
  std::string bytes;
  double room_ms;
};

// The flasher's bound on the answer to the second sync word, for a module that answers it `delay_ms` late.
inline bound_room second_word_bound(double delay_ms = 0) { return {"sync2", kSecondWordWaitMs - delay_ms}; }

// What the module's record shows of bytes that a bound concerns and that it meant before `until` (the flasher's
// end, on the monotonic clock), noted since `since`, which reached the flasher's side later than the bound's room
// allows: "<bytes> <late> ms late, past its <room> ms room"; empty when none did. Judged once the module has taken
// all that came before (the flasher's close of the port among it), by when every note of the run is out.
inline std::string late_past(flash_device& device, const std::vector<bound_room>& bounds, double until,
                             double since = 0) {
  device.mark();
  const std::string held = kHeldEvent;
  for (const auto& [when, event] : device.timed_events()) {
    if (when < since || event.rfind(held, 0) != 0) continue;
    std::istringstream note(event.substr(held.size()));
    double late_ms = 0;
    note >> late_ms;
    std::string bytes;
    std::getline(note >> std::ws, bytes);
    if (when - late_ms / kMillisPerSecond > until) continue;
    for (const bound_room& bound : bounds) {
      if (late_ms <= bound.room_ms || !std::regex_match(bytes, std::regex(bound.bytes))) continue;
      std::ostringstream found;
      found << (bytes.empty() ? "an answer" : bytes) << " " << late_ms << " ms late, past its " << bound.room_ms
            << " ms room";
      return found.str();
    }
  }
  return {};
}

// Adds a line to the notes of runs that went again or were checked either way, after the test's name, on standard
// error and in the notes file the test script prints after the suite (one write, so that the lines of tests run at
// once stay whole).
inline void note_run(const std::string& line) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() + ": " : "";
  const std::string whole = name + line + "\n";
  std::fputs(whole.c_str(), stderr);
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(FLASH_RUN_NOTES).parent_path(), ignored);
  const int notes = ::open(FLASH_RUN_NOTES, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (notes < 0) return;
  (void)!::write(notes, whole.data(), whole.size());
  ::close(notes);
}

// Runs `attempt` (a download on a fresh module that returns what the module's record shows past the row's room,
// empty where nothing) until a run stands: the first whose module was not held up, or the kRunsForALateModule-th.
// Returns whether the module of the run that stands was held up too: its result then tells nothing of the flasher,
// and the test checks only what holds either way (expect_one_result).
template <typename Attempt>
bool run_until_one_stands(const std::string& legend, Attempt attempt) {
  std::string held = attempt();
  for (int run = 1; !held.empty() && run < kRunsForALateModule; ++run) {
    note_run(legend + ": run " + std::to_string(run) + " goes again on a fresh module: the module's record shows " +
             held);
    held = attempt();
  }
  if (!held.empty()) {
    note_run(legend + ": held up in all " + std::to_string(kRunsForALateModule) + " runs, the last " + held +
             "; it is checked for what holds whatever its result");
  }
  return !held.empty();
}

}  // namespace flash_test

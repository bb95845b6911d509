// What every end-to-end run of the flasher is checked for: a whole successful run, events or lines in their
// order, and the port given back.
#pragma once

#include "flash_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <regex>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace flash_test {

// The run ended by itself with a success line, its rate lines all finite and its progress at 100 %.
inline void expect_success(const run_result& run) {
  ASSERT_TRUE(run.finished) << "the flasher hung:\n" << run.out;
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(matching_lines(run.out, R"(\[FAIL\])").size(), 0u) << run.out;
  const auto lines = lines_of(run.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(std::regex_match(lines.back(),
                               std::regex(std::string(kTimePrefix) + R"(\[SUCCESS\] dravo_flash upgrade success)")))
      << run.out;
  const auto speeds = matching_lines(run.out, R"(\[SPEED\] \d+ Bytes/\d+ Bytes    )");
  EXPECT_FALSE(speeds.empty());
  for (const std::string& line : speeds) EXPECT_TRUE(std::regex_search(line, std::regex(R"(    \d+(\.\d)? KBps$)"))) << line;
  const auto progress = matching_lines(run.out, R"(\[PROGRESS\] )");
  ASSERT_FALSE(progress.empty());
  EXPECT_NE(progress.back().find("[PROGRESS] 100.00%"), std::string::npos);
}

// What holds whatever the run's result: it ended by itself, in one result line.
inline void expect_one_result(const run_result& run) {
  ASSERT_TRUE(run.finished) << "the flasher hung:\n" << run.out;
  EXPECT_EQ(matching_lines(run.out, R"(\[SUCCESS\]|\[FAIL\])").size(), 1u) << run.out;
}

// The events appear in this order (others may come between); each is a pattern of a whole event.
inline void expect_events_in_order(const std::vector<std::string>& events, const std::vector<std::string>& patterns) {
  auto next = events.begin();
  for (const std::string& pattern : patterns) {
    const std::regex wanted(pattern);
    next = std::find_if(next, events.end(), [&](const std::string& event) { return std::regex_match(event, wanted); });
    std::string all;
    for (const std::string& event : events) all += event + "\n";
    ASSERT_NE(next, events.end()) << "no event " << pattern << " in order in\n" << all;
    ++next;
  }
}

// The words of a command line with the stand-ins (PORT, IMAGE ...) replaced by what they stand for.
inline std::vector<std::string> with_stand_ins(std::vector<std::string> words,
                                               const std::map<std::string, std::string>& stand_ins) {
  for (std::string& word : words) {
    const auto found = stand_ins.find(word);
    if (found != stand_ins.end()) word = found->second;
  }
  return words;
}

// The run ended by itself with these lines (patterns after the time stamp) in this order, then the FAIL line
// with `result`, and exit status 0.
inline void expect_failure(const run_result& run, const std::vector<std::string>& patterns, int result) {
  ASSERT_TRUE(run.finished) << "the flasher hung:\n" << run.out;
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> lines;
  for (const std::string& pattern : patterns) lines.push_back(std::string(kTimePrefix) + pattern);
  lines.push_back(std::string(kTimePrefix) + R"(\[FAIL\] dravo_flash upgrade fail,ret:\[)" + std::to_string(result) +
                  R"(\])");
  expect_events_in_order(lines_of(run.out), lines);
}

// The port opens for anyone, and without the exclusive mark (which root would not notice by opening it).
inline void expect_port_free(const std::string& path) {
  const int port = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(port, 0) << "the port stayed in exclusive use";
  int exclusive = -1;
  EXPECT_EQ(::ioctl(port, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  ::close(port);
}

}  // namespace flash_test

// The workers: each job's lines in the jobs' order, the rest of its text to the second stream, and a job that
// crashes, ends badly or runs past the limit named as failed, the others going on.
#include "workers.hpp"

#include "wait_bound.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine_compare {
namespace {

constexpr double kUnmetLimit = dravo_test::kWaitMs / 1000.0;  // s: no quick job comes near it
constexpr double kShortLimit = 0.2;                           // s: for jobs that never end

std::string read_all(std::FILE* f) {
  std::rewind(f);
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

struct Outputs {
  int failed;
  std::string lines, more;
};

Outputs run(const std::vector<std::function<std::string()>>& jobs, int workers, double limit) {
  std::FILE* lines = std::tmpfile();
  std::FILE* more = std::tmpfile();
  const int failed = run_in_workers(
      static_cast<int>(jobs.size()), workers, [&](int i) { return jobs[static_cast<size_t>(i)](); },
      [](int i) { return "job" + std::to_string(i); }, {lines, more, limit});
  Outputs r{failed, read_all(lines), read_all(more)};
  std::fclose(lines);
  std::fclose(more);
  return r;
}

TEST(ComparisonWorkers, LinesInTheJobsOrderAndTheRestApart) {
  std::vector<std::function<std::string()>> jobs;
  for (int i = 0; i < 6; ++i) {
    jobs.push_back([i] {
      if (i % 2 == 0) usleep(20000);  // the even jobs end after their followers
      return "line " + std::to_string(i) + "\nmore " + std::to_string(i) + "\n";
    });
  }
  const Outputs r = run(jobs, 3, kUnmetLimit);
  EXPECT_EQ(r.failed, 0);
  EXPECT_EQ(r.lines, "line 0\nline 1\nline 2\nline 3\nline 4\nline 5\n");
  EXPECT_EQ(r.more, "more 0\nmore 1\nmore 2\nmore 3\nmore 4\nmore 5\n");
}

TEST(ComparisonWorkers, JobsThatEndBadlyAreNamedAndTheOthersGoOn) {
  const Outputs r = run({[] { return std::string("fine\n"); },
                         []() -> std::string {
                           raise(SIGTERM);
                           return "";
                         },
                         []() -> std::string { throw std::runtime_error("no data"); },
                         [] { return std::string("no line feed"); }, [] { return std::string("fine too\nmore\n"); }},
                        2, kUnmetLimit);
  EXPECT_EQ(r.failed, 3);
  EXPECT_EQ(r.lines, "fine\njob1 failed signal 15\njob2 failed exit 1\njob3 failed exit 0\nfine too\n");
  EXPECT_EQ(r.more, "more\n");
}

TEST(ComparisonWorkers, JobsPastTheLimitAreKilledAndNamed) {
  const auto silent = []() -> std::string {
    for (;;) pause();
  };
  const Outputs r = run({silent, silent, silent}, 2, kShortLimit);
  EXPECT_EQ(r.failed, 3);
  EXPECT_EQ(r.lines,
            "job0 failed time-out after 0.2 s\njob1 failed time-out after 0.2 s\njob2 failed time-out after 0.2 s\n");
  EXPECT_EQ(r.more, "");
}

}  // namespace
}  // namespace engine_compare

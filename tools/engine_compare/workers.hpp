// Runs jobs in forked processes, at most `workers` at a time, and writes each job's lines in the jobs' order. Every
// job starts from the parent's state alone, so its lines do not depend on the worker count or on which jobs ran
// before it in the same process.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace engine_compare {

struct WorkerOutput {
  std::FILE* lines;  // each job's first line
  std::FILE* more;   // the rest of each job's text, or null to drop it
  double limit_s;    // a job still running after so many seconds is killed
};

// job(i) runs in a child and returns its text, lines each ended by a line feed. A child that dies, ends otherwise
// than with success and its whole text, or outlasts the limit gets "<name(i)> failed <how>" as its line instead
// (how: "signal N", "exit N", "time-out after S s") and nothing more. Returns the number of jobs that failed.
int run_in_workers(int jobs, int workers, const std::function<std::string(int)>& job,
                   const std::function<std::string(int)>& name, const WorkerOutput& out);

}  // namespace engine_compare

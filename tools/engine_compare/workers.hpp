// Runs jobs in forked processes, at most `workers` at a time, and writes each job's line to the output in the
// jobs' order. Every job starts from the parent's state alone, so its line does not depend on the worker count
// or on which jobs ran before it in the same process.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace engine_compare {

// job(i) runs in a child and returns its line. A child that dies prints "<name(i)> failed <how>" instead.
// Returns the number of jobs that failed.
int run_in_workers(int jobs, int workers, const std::function<std::string(int)>& job,
                   const std::function<std::string(int)>& name, std::FILE* out);

}  // namespace engine_compare

// A POSIX option parser that never reorders the arguments: it stops at the first argument that is not an
// option (or after "--"). Letters followed by ':' take an argument (joined or the next word); letters followed
// by "::" take one only when it is joined. Unknown letters and missing arguments are reported on standard error
// with the program name and skipped. Each routine parses the whole list again with a fresh state.
#pragma once

struct option_state {
  int index = 1;                   // next argument to look at
  int position = 0;                // next letter within a group such as "-Dt"; 0 between arguments
  const char* argument = nullptr;  // the current option's argument, if any
};

constexpr int kOptionsEnd = -1;
constexpr int kOptionError = '?';

// The next option letter, kOptionError after a diagnostic, or kOptionsEnd.
int nv_getopt(option_state& state, int argc, char* const argv[], const char* options);

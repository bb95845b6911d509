#include "nv_getopt.h"

#include <cstdio>
#include <cstring>

namespace {

const char* program_name(int argc, char* const argv[]) { return argc > 0 ? argv[0] : ""; }

// Moves past the current argument when its letters are used up.
void finish_argument(option_state& state, const char* word) {
  if (word[state.position] == '\0') {
    ++state.index;
    state.position = 0;
  }
}

}  // namespace

int nv_getopt(option_state& state, int argc, char* const argv[], const char* options) {
  state.argument = nullptr;
  if (state.position == 0) {
    if (state.index >= argc) return kOptionsEnd;
    const char* word = argv[state.index];
    if (word[0] != '-' || word[1] == '\0') return kOptionsEnd;
    if (std::strcmp(word, "--") == 0) {
      ++state.index;
      return kOptionsEnd;
    }
    state.position = 1;
  }

  const char* word = argv[state.index];
  const char letter = word[state.position++];
  const char* declared = letter == ':' ? nullptr : std::strchr(options, letter);
  if (declared == nullptr) {
    std::fprintf(stderr, "%s: unknown option -- %c\n", program_name(argc, argv), letter);
    finish_argument(state, word);
    return kOptionError;
  }

  const bool takes_argument = declared[1] == ':';
  const bool argument_optional = takes_argument && declared[2] == ':';
  if (!takes_argument) {
    finish_argument(state, word);
    return letter;
  }

  const char* joined = word + state.position;
  ++state.index;
  state.position = 0;
  if (*joined != '\0') {
    state.argument = joined;
  } else if (!argument_optional) {
    if (state.index >= argc) {
      std::fprintf(stderr, "%s: option requires an argument -- %c\n", program_name(argc, argv), letter);
      return kOptionError;
    }
    state.argument = argv[state.index++];
  }
  return letter;
}

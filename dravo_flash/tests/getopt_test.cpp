#include "nv_getopt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct getopt_case {
  const char* legend;
  std::vector<std::string> words;  // after the program name
  const char* options;
  const char* parsed;       // letter, then "=argument" where one came, blank-separated
  int stopped_at;           // index of the first argument left unparsed
  const char* diagnostics;  // standard error
  friend void PrintTo(const getopt_case& row, std::ostream* out) { *out << row.legend; }
};

const getopt_case kCases[] = {
    {"separate and joined arguments", {"-m", "HX5T", "-pCOM6"}, "m:p:", "m=HX5T p=COM6", 4, ""},
    {"grouped letters, the last taking the next word", {"-Dm", "HX5T"}, "m:D", "D m=HX5T", 3, ""},
    {"stops at the first word that is not an option", {"-m", "A", "UPG", "-p", "x"}, "m:p:", "m=A", 3, ""},
    {"-t without argument ends at the mode word", {"-t", "UPG", "-p", "x"}, "p:t", "t", 2, ""},
    {"an optional argument only when joined", {"-t", "user", "-tuser"}, "t::", "t", 2, ""},
    {"a joined optional argument", {"-tuser", "-p", "x"}, "p:t::", "t=user p=x", 4, ""},
    {"an unknown letter is reported and skipped", {"-x", "-m", "A"}, "m:", "? m=A", 4,
     "prog: unknown option -- x\n"},
    {"a joined level becomes two unknown letters", {"-R0"}, "m:", "? ?", 2,
     "prog: unknown option -- R\nprog: unknown option -- 0\n"},
    {"a missing argument is reported", {"-m"}, "m:", "?", 2, "prog: option requires an argument -- m\n"},
    {"-- ends the options", {"--", "-m", "A"}, "m:", "", 2, ""},
    {"a lone - is a word", {"-", "-m", "A"}, "m:", "", 1, ""},
    {"a colon is never a letter", {"-:"}, "m:", "?", 2, "prog: unknown option -- :\n"},
};

class GetoptTable : public ::testing::TestWithParam<getopt_case> {};

TEST_P(GetoptTable, ParsesWithoutReordering) {
  const getopt_case& row = GetParam();
  std::vector<std::string> storage = {"prog"};
  storage.insert(storage.end(), row.words.begin(), row.words.end());
  std::vector<char*> argv;
  for (std::string& word : storage) argv.push_back(word.data());

  ::testing::internal::CaptureStderr();
  option_state state;
  std::string parsed;
  for (int letter; (letter = nv_getopt(state, static_cast<int>(argv.size()), argv.data(), row.options)) != kOptionsEnd;) {
    if (!parsed.empty()) parsed += ' ';
    parsed += static_cast<char>(letter);
    if (state.argument != nullptr) parsed += std::string("=") + state.argument;
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), row.diagnostics) << row.legend;
  EXPECT_EQ(parsed, row.parsed) << row.legend;
  EXPECT_EQ(state.index, row.stopped_at) << row.legend;
}

INSTANTIATE_TEST_SUITE_P(Cases, GetoptTable, ::testing::ValuesIn(kCases));

}  // namespace

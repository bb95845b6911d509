// The entry's command line, run without a port: banner, help text, model list, the levels it keeps, the list
// it hands on and the result line.
#include "flash_support.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using flash_test::kTimePrefix;
using flash_test::lines_of;
using flash_test::run_flash;

const std::vector<std::string> kUsageTail = {
    "  -m,  Specify module name,Eg:HX2TDA",
    "  -p,  Specify port name,Eg:/dev/ttyUSB0",
    "  -b,  Specify handshake Baud rate",
    "  -R,  Specify RTS",
    "  -d,  Specify firmware path(Partial module support)",
    "  -f,  Specify firmware file(Partial module support)",
    "  -s,  Specify DA firmware file(Partial module support)",
    "  -S,  Print all currently supported modules",
    "  -l,  Specify download Baud rate(Partial module support)",
    "  -D,  Enable debug mode",
    "  -t,  Specify Upgrade mode(Partial module support)",
    "  -c,  Specify Upgrade partition(Partial module support)",
};

const std::vector<std::string> kModels = {
    "HX2TEA",  "HX2TBA",  "HX2TCA",  "HX2TDA",  "HX2TAA",  "HX2TBS",  "HX21TAL", "HX21TBA", "HX22TA",
    "HX2TAI",  "HX2TFA",  "HX2TGA",  "HX21TCA", "HX25TAA", "HX23TAA", "HX23TAB", "HX23TAC", "HX23TAD",
    "HX23TLA", "HX23TLB", "HX23TLC", "HX23TNA", "HX23TNB", "HX23TNC", "HX10TAA", "HX10TBA", "HX10TBC",
    "HX10TCA", "HX10TDA", "HX13T00", "HX13TAA", "HX13TAB", "HX13TBA", "HX13TBB", "HX13TCA", "HX13TDA",
    "HX15TAA", "HX15TAB", "HX16TAA", "HX16TAB", "HX17TAA", "HX18TAA", "HX17TAB", "HXEVB00", "HX5T",
    "HX6T03",  "HX4T00",  "HX1T03",  "HX8TAA",  "HX8TAD",  "HX8TAI",  "HX8TAN",  "HX8TAJ",  "HX8TAJ-FTM",
    "HX8TAR",  "HX8TAF",  "HX11TAA", "HX12TIA", "HX8TAH",  "HX8TAK",  "HX8TAM",  "HX8TAP",  "HX8TAQ",
    "HX8TAS",  "HX8TTA",  "HX8THD",  "HX8TAB",  "HX14TDRAA", "HX14TDRAB", "HX14TDRAC", "HX14TDRAD",
    "HX14TDRAE", "HX14TDRAF", "HX14TDRAG", "HX14TDRAH", "HX14TDRAI", "HX14TDRAJ", "HX14TDRAK"};

bool matches(const std::string& line, const std::string& pattern) {
  return std::regex_match(line, std::regex(pattern));
}

void expect_banner(const std::vector<std::string>& lines) {
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(matches(lines[0], std::string(kTimePrefix).substr(1) +
                                    R"(\[INFO\] V1\.0\.8 [A-Z][a-z]{2} [ 1-3]\d \d{4} \d{2}:\d{2}:\d{2})"))
      << lines[0];
  EXPECT_TRUE(matches(lines[1], std::string(kTimePrefix).substr(1) + R"(\[INFO\] Enter flash tool )")) << lines[1];
}

TEST(CommandLine, NoArgumentsPrintTheHelpAndFail) {
  const auto run = run_flash(FLASH_PROGRAM, {});
  ASSERT_TRUE(run.finished);
  const auto lines = lines_of(run.out);
  expect_banner(lines);
  ASSERT_EQ(lines.size(), 2 + 1 + kUsageTail.size()) << run.out;
  EXPECT_TRUE(matches(lines[2], std::string(kTimePrefix).substr(1) + " Usage: " + FLASH_PROGRAM +
                                    R"( \[options\.\.\.\])"))
      << lines[2];
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), kUsageTail);
  EXPECT_EQ(run.status, 255);
}

class ModelList : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(ModelList, ListsEveryModelWherever_S_Stands) {
  const auto run = run_flash(FLASH_PROGRAM, GetParam());
  ASSERT_TRUE(run.finished);
  const auto lines = lines_of(run.out);
  expect_banner(lines);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), kModels);
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Placements, ModelList,
                         ::testing::Values(std::vector<std::string>{"-S"},
                                           std::vector<std::string>{"-m", "HX5T", "-S"},
                                           std::vector<std::string>{"-x", "word", "-S"}));

struct entry_case {
  const char* legend;
  std::vector<std::string> arguments;
  std::vector<std::string> lines;    // patterns of standard output lines, in this order (others may come between)
  std::vector<std::string> absent;   // patterns no line may match
  const char* diagnostics;           // part of standard error
  friend void PrintTo(const entry_case& row, std::ostream* out) { *out << row.legend; }
};

const std::string P = std::string(kTimePrefix).substr(1);

const entry_case kEntryCases[] = {
    {"a model name in the wrong case selects nothing",
     {"-m", "hx5t", "-p", "ttyUSB0"},
     {P + R"(\[INFO\] name :hx5t)", P + R"(\[INFO\] dev :ttyUSB0)", P + R"(\[FAIL\] dravo_flash upgrade fail,ret:\[-1\])"},
     {R"(.*Enter GNSS_EVB_upgrade.*)"},
     ""},
    {"a 16-character name is cut to 15",
     {"-m", "HXEVB00abcdefghi"},
     {P + R"(\[INFO\] name :HXEVB00abcdefgh)", P + R"(\[FAIL\] dravo_flash upgrade fail,ret:\[-1\])"},
     {},
     ""},
    {"-R and -T leave the list with their levels",
     {"-R", "0", "-T", "1", "-m", "HX6T03", "-p", "COM6", "-t"},
     {P + R"(\[INFO\] RTS :0)", P + R"(\[INFO\] DTR :1)", "new_argv\\[0\\]:.*dravo_flash.*", "new_argv\\[1\\]:-m",
      "new_argv\\[2\\]:HX6T03", "new_argv\\[3\\]:-p", "new_argv\\[4\\]:COM6", "new_argv\\[5\\]:-t",
      P + R"(\[INFO\] kt5030 entry function)", P + R"(\[INFO\] Invalid upgrade mode:)",
      P + R"(\[INFO\] You must enter a upgrade mode\(-t UPG or -t DL\)!)",
      P + R"(\[INFO\] Upgrade Ex: .*-t UPG)", P + R"(\[INFO\] Download Ex: .*-t DL)",
      P + R"(\[FAIL\] dravo_flash upgrade fail,ret:\[258\])"},
     {"new_argv\\[\\d+\\]:(-R|-T|0|1)"},
     ""},
    {"a KT5030 mode in lower case is no mode",
     {"-m", "HX1T03", "-p", "COM6", "-t", "dl"},
     {P + R"(\[INFO\] Invalid upgrade mode:dl)", P + R"(\[FAIL\] dravo_flash upgrade fail,ret:\[258\])"},
     {},
     ""},
    {"a joined -R sets the level and stays in the list",
     {"-R0", "-m", "HX5T", "-p", "/dev/null", "-t", "APP"},
     {P + R"(\[INFO\] RTS :0)", "new_argv\\[1\\]:-R0", P + R"( Enter GNSS_EVB_upgrade)",
      P + R"(\[INFO\] upgrade mdoe: APP)", P + R"(\[ERROR\] Open & config the serial failed)",
      P + R"(\[FAIL\] dravo_flash upgrade fail,ret:\[-1\])"},
     {},
     ": unknown option -- R\n"},
    {"unknown options are reported and skipped",
     {"-x", "-m", "HX4T00", "-q"},
     {P + R"(\[INFO\] name :HX4T00)", P + R"(\[FAIL\] dravo_flash upgrade fail,ret:\[258\])"},
     {},
     ": unknown option -- x\n"},
    {"-t as the last word leaves the HX5T without a mode",
     {"-m", "HX5T", "-p", "/dev/null", "-t"},
     {P + R"(\[ERROR\] Invalid upgrade mode\(ex: APP / BOOT\),err: 0x102)",
      P + R"(\[FAIL\] dravo_flash upgrade fail,ret:\[-1\])"},
     {R"(.*Connect\.\.\..*)"},
     ": option requires an argument -- t\n"},
    {"the entry stops at the first word that is not an option",
     {"-m", "HX5T", "word", "-p", "ttyUSB0"},
     {P + R"(\[INFO\] name :HX5T)", "new_argv\\[5\\]:ttyUSB0"},
     {R"(.*dev :.*)"},
     ""},
    {"without -m the help text ends the run",
     {"-p", "ttyUSB0"},
     {P + R"(\[INFO\] dev :ttyUSB0)", P + " Usage: .*", "  -c,  Specify Upgrade partition\\(Partial module support\\)"},
     {R"(.*FAIL.*)", "new_argv.*"},
     ""},
};

class EntryTable : public ::testing::TestWithParam<entry_case> {};

TEST_P(EntryTable, PrintsItsLinesAndEndsWithStatusZero) {
  const entry_case& row = GetParam();
  const auto run = run_flash(FLASH_PROGRAM, row.arguments);
  ASSERT_TRUE(run.finished) << row.legend;
  const auto lines = lines_of(run.out);
  expect_banner(lines);
  auto next = lines.begin();
  for (const std::string& pattern : row.lines) {
    next = std::find_if(next, lines.end(), [&](const std::string& line) { return matches(line, pattern); });
    ASSERT_NE(next, lines.end()) << row.legend << ": no line " << pattern << " in order in\n" << run.out;
    ++next;
  }
  for (const std::string& pattern : row.absent) {
    for (const std::string& line : lines) EXPECT_FALSE(matches(line, pattern)) << row.legend << ": " << line;
  }
  EXPECT_NE(run.err.find(row.diagnostics), std::string::npos) << row.legend << ": " << run.err;
  EXPECT_EQ(run.status, 0) << row.legend;
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryTable, ::testing::ValuesIn(kEntryCases));

}  // namespace

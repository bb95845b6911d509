// Header lines: observation type lists (version 2 conversion, version 3 rules), GLONASS frequency numbers and
// the limits that keep a broken header from swallowing the file.
#include "rinex_header.hpp"
#include "rinex_support.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace rinex_test;
using lumo::rinex::Header;
using lumo::rinex::LineReader;

namespace {

// Reads the header from text with the given records (either may be null).
int parse_header(const std::string& text, Header& header, LUMO_NAV_S* nav = nullptr, LUMO_STA_S* sta = nullptr) {
  std::FILE* fp = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  auto lines = std::make_unique<LineReader>(fp);
  const int result = lumo::rinex::read_header(*lines, header, nav, sta);
  std::fclose(fp);
  return result;
}

std::string list_of(const Header& h, int list) {
  std::string out;
  for (int i = 0; h.types[list][i][0]; ++i) out += (out.empty() ? "" : ",") + std::string(h.types[list][i]);
  return out;
}

std::string v2_header(const char* version, const std::vector<std::string>& types) {
  std::string text =
      header_line(std::string("     ") + version + "           OBSERVATION DATA    M (MIXED)", "RINEX VERSION / TYPE");
  char count[8];
  std::snprintf(count, sizeof(count), "%6zu", types.size());
  std::string line = std::string(count) + "    ";
  for (size_t i = 0; i < types.size(); ++i) {
    if (i > 0 && i % 9 == 0) {
      text += header_line(line, "# / TYPES OF OBSERV");
      line = "          ";
    }
    line += types[i] + (i % 9 == 8 ? "" : "    ");
  }
  return text + header_line(line, "# / TYPES OF OBSERV") + header_line("", "END OF HEADER");
}

// Version 2 types become version 3 codes per system (lists G, R, E, J, S, C), by the rules of their version.
TEST(RinexHeader, Version2TypesBecomeCodesPerSystem) {
  struct Row {
    const char* type;
    const char* before212;  // the six codes below version 2.12, "---" for "   "
    const char* from212;
  };
  const Row rows[] = {
      {"C1", "C1C C1C C1X C1C C1C ---", "--- --- --- --- --- ---"},
      {"P1", "C1W C1P --- --- --- ---", "C1W C1P --- --- --- ---"},
      {"L1", "L1C L1C L1X L1C L1C ---", "L1W L1P L1X --- --- L2X"},
      {"C2", "C2X C2C --- C2X --- C2X", "C2W C2C --- C2X --- C2X"},
      {"P2", "C2W C2P --- --- --- ---", "C2W C2P --- --- --- ---"},
      {"L2", "L2W L2P --- L2X --- L2X", "L2W L2P --- L2X --- L2X"},
      {"CA", "--- --- --- --- --- ---", "C1C C1C --- C1C C1C ---"},
      {"LB", "--- --- --- --- --- ---", "L1X --- --- L1X --- ---"},
      {"DC", "--- --- --- --- --- ---", "D2X --- --- D2X --- ---"},
      {"SD", "--- --- --- --- --- ---", "--- S2C --- --- --- ---"},
      {"S1", "S1C S1C S1X S1C S1C ---", "S1W S1P S1X --- --- S2X"},
      {"C5", "C5X --- C5X C5X C5X ---", "C5X --- C5X C5X C5X ---"},
      {"L6", "--- --- L6X L6X --- L6X", "--- --- L6X L6X --- L6X"},
      {"D7", "--- --- D7X --- --- D7X", "--- --- D7X --- --- D7X"},
      {"S8", "--- --- S8X --- --- ---", "--- --- S8X --- --- ---"},
  };
  std::vector<std::string> types;
  for (const Row& row : rows) types.push_back(row.type);
  for (const char* version : {"2.11", "2.12"}) {
    Header h;
    ASSERT_EQ(parse_header(v2_header(version, types), h), 1);
    for (size_t i = 0; i < types.size(); ++i) {
      std::string expected = std::string(version) == "2.11" ? rows[i].before212 : rows[i].from212;
      for (char& ch : expected) ch = ch == '-' ? ' ' : ch;
      std::string got;
      for (int list = 0; list < 6; ++list) got += (list ? " " : "") + std::string(h.types[list][i]);
      EXPECT_EQ(got, expected) << version << " " << rows[i].type;
    }
    EXPECT_EQ(h.types[6][0][0], '\0');  // NavIC has no version 2 types
  }
}

TEST(RinexHeader, Version3TypeLists) {
  struct Case {
    const char* name;
    const char* version;
    std::vector<std::string> lines;  // header lines before END OF HEADER
    int list;
    const char* codes;
  } cases[] = {
      {"BeiDou band 1 of 3.02 is band 2", "3.02", {"C    4 C1I L1I C7  L7"}, 5, "C2I,L2I,C7I,L7I"},
      {"BeiDou band 1 of 3.03 stays", "3.03", {"C    4 C1I L1I C7  L7"}, 5, "C1I,L1I,C7I,L7I"},
      {"default attributes", "3.04", {"G    3 C1  L2  C5"}, 0, "C1C,L2W,C5X"},
      {"NavIC default attributes", "3.04", {"I    2 C5  S9"}, 6, "C5A,S9A"},
      {"continuation line",
       "3.04",
       {"G   15 C1C L1C D1C S1C C2W L2W D2W S2W C5Q L5Q D5Q S5Q C1P", "       L1P C2L"},
       0,
       "C1C,L1C,D1C,S1C,C2W,L2W,D2W,S2W,C5Q,L5Q,D5Q,S5Q,C1P,L1P,C2L"},
      {"count beyond the codes", "3.04", {"G   30 C1C L1C"}, 0, "C1C,L1C"},
      {"a new system ends a list", "3.04", {"G    5 C1C L1C", "R    1 C1C"}, 1, "C1C"},
      {"negative count", "3.04", {"G   -3 C1C L1C"}, 0, ""},
      {"undefined system letter", "3.04", {"Q    2 C1C L1C", "G    1 C5X"}, 0, "C5X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text =
        header_line(std::string("     ") + c.version + "           OBSERVATION DATA    M", "RINEX VERSION / TYPE");
    for (const std::string& line : c.lines) text += header_line(line, "SYS / # / OBS TYPES");
    text += header_line("", "END OF HEADER");
    Header h;
    ASSERT_EQ(parse_header(text, h), 1);
    EXPECT_EQ(list_of(h, c.list), c.codes);
  }
}

// An absurd count continues only on lines of its own label, so "END OF HEADER" still ends the header.
TEST(RinexHeader, AbsurdCountsDoNotSwallowTheHeaderEnd) {
  for (const char* label : {"SYS / # / OBS TYPES", "# / TYPES OF OBSERV"}) {
    SCOPED_TRACE(label);
    const bool v3 = label[0] == 'S';
    const std::string text =
        header_line(std::string("     ") + (v3 ? "3.04" : "2.11") + "           OBSERVATION DATA    M",
                    "RINEX VERSION / TYPE") +
        header_line(v3 ? "G  999 C1C L1C" : "   999    C1    L1", label) + header_line("A 9080", "MARKER NAME") +
        header_line("", "END OF HEADER");
    Header h;
    LUMO_STA_S sta{};
    ASSERT_EQ(parse_header(text, h, nullptr, &sta), 1);
    EXPECT_STREQ(h.types[0][0], "C1C");
    EXPECT_STREQ(h.types[0][1], "L1C");
    EXPECT_STREQ(sta.name, "A 9080");
  }
}

TEST(RinexHeader, GlonassFrequencyNumbersWithinRangeOnly) {
  const std::string text = header_line("     3.04           OBSERVATION DATA    M", "RINEX VERSION / TYPE") +
                           header_line("  4 R07 -4 R08  7 R28  1 R09  2", "GLONASS SLOT / FRQ #") +
                           header_line("    18    18  2185     7", "LEAP SECONDS") + header_line("", "END OF HEADER");
  Header h;
  auto nav = std::make_unique<LUMO_NAV_S>();
  ASSERT_EQ(parse_header(text, h, nav.get()), 1);
  EXPECT_EQ(nav->glo_fcn[6], 4);   // R07: -4 + 8
  EXPECT_EQ(nav->glo_fcn[7], 0);   // 7 is no channel
  EXPECT_EQ(nav->glo_fcn[8], 10);  // R09: 2 + 8
  EXPECT_EQ(nav->glo_fcn[26], 0);  // R28 is no slot: nothing written anywhere
  EXPECT_EQ(nav->utc_gps[4], 18);
  EXPECT_EQ(nav->utc_gps[5], 2185);
  EXPECT_EQ(nav->utc_gps[6], 7);
  EXPECT_EQ(nav->utc_gps[7], 18);
}

TEST(RinexHeader, FilesWithoutAValidHeaderGiveZero) {
  const std::string version = header_line("     3.04           OBSERVATION DATA    M", "RINEX VERSION / TYPE");
  std::string long_lines;
  for (int i = 0; i < 1024; ++i) long_lines += std::string(70, 'x') + "\n";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"no header end", version + header_line("A 9080", "MARKER NAME")},
      {"cut inside the header", version + "A 9080      "},
      {"1024 long lines without a version line", long_lines + version + header_line("", "END OF HEADER")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Header h;
    EXPECT_EQ(parse_header(c.text, h), 0);
  }
}

}  // namespace

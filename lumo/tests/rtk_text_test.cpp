// Numbers in text columns (RINEX fields): exponent letters, column windows and refused positions.
#include "lumo_rtk_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(RtkText, NumbersInColumns) {
  const struct {
    const char* s;
    int i, n;
    double value;
  } cases[] = {
      {"  1.5D+02", 0, 9, 150.0},
      {"-1.234567890123D-09", 0, 19, -1.234567890123e-9},
      {" .2500000000000d+01", 0, 19, 2.5},
      {"+5", 0, 2, 5.0},
      {"123456", 1, 3, 234.0},           // only the window is read
      {"12 34", 0, 5, 12.0},             // the first number of the window
      {"1e999", 0, 5, HUGE_VAL},
      {"-1e999", 0, 6, -HUGE_VAL},
      {"1e-999", 0, 6, 0.0},
      {"", 0, 5, 0.0},
      {"   ", 0, 3, 0.0},
      {"abc", 0, 3, 0.0},
      {"+-5", 0, 3, 0.0},
      {"1.5", -1, 3, 0.0},               // bad position
      {"1.5", 4, 3, 0.0},                // beyond the text
      {"1.5", 3, 3, 0.0},                // at its end: nothing to read
      {"1.5", 0, 256, 0.0},              // window wider than 255
  };
  for (const auto& c : cases) EXPECT_EQ(LUMO_str2num(c.s, c.i, c.n), c.value) << c.s << " " << c.i << " " << c.n;
  EXPECT_EQ(LUMO_str2num(nullptr, 0, 3), 0.0);
  // Fields far into a long observation line are read: only the window is limited, not the position.
  const std::string line = std::string(990, ' ') + "  20116751.945 7";
  EXPECT_EQ(LUMO_str2num(line.c_str(), 990, 14), 20116751.945);
}

}  // namespace

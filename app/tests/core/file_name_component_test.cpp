#include "file_name_component.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNameComponent, ReplacesWhatAFileNameMayNotHold) {
  struct Case {
    QString text;
    QString safe;
  } cases[] = {
      {"HX1T(03)", "HX1T(03)"},
      {"COM5", "COM5"},
      {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {QString("tab\there\x01") + QChar(0x7f), "tab_here__"},
      {".", "none"},
      {"..", "none"},
      {"...", "..."},
      {"../etc", ".._etc"},
  };
  for (const Case& c : cases) EXPECT_EQ(fileNameComponent(c.text, "none"), c.safe) << c.text.toStdString();
}

}  // namespace

#include "lumo_base.h"

#include <gtest/gtest.h>

#include <regex>

TEST(Version, VersionAndCompileTimeHaveTheirForms) {
  EXPECT_TRUE(std::regex_match(LUMO_Get_Version_String(), std::regex(R"(\d+(\.\d+)+)")));
  EXPECT_TRUE(std::regex_match(LUMO_Get_Compile_Time(), std::regex(R"(\d{8}-\d{6})")));
}

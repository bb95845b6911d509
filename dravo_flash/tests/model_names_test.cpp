// The flasher's model table against DRAVO2's: every model a download page serves must reach the routine for
// it under DRAVO2's name for it, written without parentheses.
#include "flash_support.h"
#include "module_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace flash_test;

struct served_model {
  int id;
  const char* entry_line;  // the routine's first line
  friend void PrintTo(const served_model& row, std::ostream* out) { *out << "module id " << row.id; }
};

class ServedModel : public ::testing::TestWithParam<served_model> {};

TEST_P(ServedModel, ListedAndDispatchedUnderDravoName) {
  std::string name = dv::kModuleNames.at(static_cast<std::size_t>(GetParam().id));
  name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '(' || c == ')'; }), name.end());

  const auto listed = lines_of(run_flash(FLASH_PROGRAM, {"-S"}).out);
  EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;

  const auto run = run_flash(FLASH_PROGRAM, {"-m", name, "-p", "/dev/null", "-t", "UPG"});
  EXPECT_EQ(matching_lines(run.out, std::string(kTimePrefix) + GetParam().entry_line).size(), 1u) << name << "\n" << run.out;
}

INSTANTIATE_TEST_SUITE_P(Models, ServedModel,
                         ::testing::Values(served_model{99, R"( Enter GNSS_EVB_upgrade$)"},
                                           served_model{102, R"(\[INFO\] kt5030 entry function$)"},
                                           served_model{103, R"(\[INFO\] kt5030 entry function$)"},
                                           served_model{104, R"(\[INFO\] kt5030 entry function$)"}));

}  // namespace

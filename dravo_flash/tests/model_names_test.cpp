// The flasher's model table against DRAVO2's: every model a download page serves must reach the routine for
// it under DRAVO2's name for it, written without parentheses.
#include "flash_support.h"
#include "module_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

constexpr const char* kAg3335Line = R"(\[ERROR\] Please input parameters correctly, such as .*)";
constexpr const char* kAg3352Line = R"(\[ERROR\] Invalid parameter!$)";
constexpr const char* kHd8xx0Line = R"(\[ERROR\] Upgrade failed\.Please input parameters correctly, such as .*)";
constexpr const char* kTeseoFlasherLine = R"(\[ERROR\] unknow flash mode UPG, FAIL$)";
constexpr const char* kSta9100Line = R"(\[INFO\] Version: STA9100_Flash_Tool_V1\.0$)";

std::vector<served_model> served_models() {
  std::vector<served_model> models = {{99, R"( Enter GNSS_EVB_upgrade$)"},
                                      {102, R"(\[INFO\] kt5030 entry function$)"},
                                      {103, R"(\[INFO\] kt5030 entry function$)"},
                                      {104, R"(\[INFO\] kt5030 entry function$)"}};
  for (int id = 14; id <= 23; ++id) models.push_back({id, kAg3352Line});
  for (int id = 26; id <= 39; ++id) models.push_back({id, kAg3335Line});
  for (int id = 49; id <= 67; ++id) models.push_back({id, kHd8xx0Line});
  for (int id = 68; id <= 96; ++id) models.push_back({id, kTeseoFlasherLine});
  models.push_back({97, kSta9100Line});
  return models;
}

INSTANTIATE_TEST_SUITE_P(Models, ServedModel, ::testing::ValuesIn(served_models()));

}  // namespace

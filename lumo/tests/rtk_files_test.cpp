// Path templates, wild cards and external programs, with hostile file names that must reach gzip and tar
// as plain arguments.
#include "lumo_rtk_files.h"
#include "lumo_rtk_time.h"
#include "program_cases.hpp"
#include "reference_values.hpp"
#include "temp_files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace test_files;

using reference::utc;

std::string reppath(const std::string& path, LUMO_TIME_S t, const char* rov, const char* base, int* result) {
  char out[LUMO_PATH_SIZE];
  *result = LUMO_reppath(path.c_str(), out, t, rov, base);
  return out;
}

TEST(RtkFiles, PathTemplates) {
  const LUMO_TIME_S t = utc(2025, 3, 11, 15, 52, 9.7);
  const LUMO_TIME_S sunday = utc(2023, 1, 8, 23, 7, 5);  // GPS week 2244, day 0
  const LUMO_TIME_S none{};
  const struct {
    const char* path;
    LUMO_TIME_S time;
    const char* rov;
    const char* base;
    const char* out;
    int result;
  } cases[] = {
      {"/data/%Y/%m/%d/%h.obs", t, "", "", "/data/2025/03/11/15.obs", 1},
      {"%Y%m%d", none, "", "", "%Y%m%d", -1},
      {"/data/plain.obs", t, "R", "B", "/data/plain.obs", 0},
      {"100%.txt", t, "", "", "100%.txt", 0},
      {"%ha-%hb-%hc-%H-%h", sunday, "", "", "21-18-12-x-23", 1},
      {"%Y %y %m %d %M %S %n %W %D %t", sunday, "", "", "2023 23 01 08 07 05 008 2244 0 00", 1},
      {"%S %t", t, "", "", "09 45", 1},
      {"%n", utc(2024, 3, 1, 0, 0, 0), "", "", "061", 1},
      {"%r_%b.%y", t, "ROV", "BASE", "ROV_BASE.25", 1},
      {"%r_%b", none, "ROV", "", "ROV_%b", 1},
      {"%r_%b_%Y", none, "ROV", "", "ROV_%b_%Y", -1},
      {"%r_%b", none, "", "", "%r_%b", 0},
      {"%r%r", none, "%r", "", "%r%r", 1},
  };
  for (const auto& c : cases) {
    int result = 0;
    EXPECT_EQ(reppath(c.path, c.time, c.rov, c.base, &result), c.out) << c.path;
    EXPECT_EQ(result, c.result) << c.path;
  }
  int result = 0;
  EXPECT_EQ(reppath("%r-%b", none, nullptr, nullptr, &result), "%r-%b");
  EXPECT_EQ(result, 0);
}

TEST(RtkFiles, LongPathsAreCutAndRefused) {
  int result = 0;
  const std::string expanded = reppath(std::string(1020, 'x') + "%Y", utc(2025, 1, 1, 0, 0, 0), "", "", &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(expanded, std::string(1020, 'x') + "202");
  const std::string plain = reppath(std::string(2000, 'y'), LUMO_TIME_S{}, "", "", &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(plain.size(), static_cast<size_t>(LUMO_PATH_SIZE - 1));
  EXPECT_EQ(reppath(std::string(1023, 'z'), LUMO_TIME_S{}, "", "", &result).size(), 1023u);
  EXPECT_EQ(result, 0);
  char out[LUMO_PATH_SIZE];
  EXPECT_EQ(LUMO_reppath(nullptr, out, LUMO_TIME_S{}, "", ""), -1);
}

TEST(RtkFiles, WildCardsInTheLastElement) {
  TempFolder dir;
  for (const char* name : {"a2.obs", "a1.obs", "b.obs", "c[1].obs", "c1.obs"}) write_file(dir / name, "x");
  fs::create_directory(dir / "a3.obs");
  std::vector<std::vector<char>> storage(4, std::vector<char>(LUMO_PATH_SIZE));
  std::vector<char*> paths;
  for (auto& s : storage) paths.push_back(s.data());
  auto expand = [&](const std::string& pattern, int nmax) {
    const int n = LUMO_expath(pattern.c_str(), paths.data(), nmax);
    return std::vector<std::string>(paths.begin(), paths.begin() + (n > 0 ? n : 0));
  };
  const std::string d = dir.path();
  const struct {
    std::string pattern;
    int nmax;
    std::vector<std::string> names;
  } cases[] = {
      {d + "/a*.obs", 4, {d + "/a1.obs", d + "/a2.obs"}},   // the folder a3.obs is skipped
      {d + "/?.obs", 4, {d + "/b.obs"}},
      {d + "/*.obs", 2, {d + "/a1.obs", d + "/a2.obs"}},
      {d + "/c[1].obs", 4, {d + "/c[1].obs"}},               // brackets are no wild cards
      {d + "\\a1*", 4, {d + "\\a1.obs"}},                   // a backslash separates too; the folder stays as given
      {d + "/none*.obs", 4, {d + "/none*.obs"}},            // no match: the path itself
      {d + "/*.obs", 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(expand(c.pattern, c.nmax), c.names) << c.pattern;
  EXPECT_EQ(LUMO_expath(nullptr, paths.data(), 4), 0);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Lumo, ExternalPrograms,
                         testing::Values(ProgramEntries{LUMO_execcmd, LUMO_rtk_uncompress}));

#include "module_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(ModuleNames, LookupIsExact) {
  const struct {
    const char* name;
    int id;
  } cases[] = {
      {"None", 0},       {"HX8T(AB)", 97}, {"HX1T(03)", 104}, {"HX2T(EA)", 26},  {"HX2T(AI)", 35},
      {"HX8T(AJ-FTM)", 86}, {"HX8T(HD)", 94}, {"HX11T(AA)", 95}, {"HX12T(IA)", 96}, {"", 0},
      {"hx8t(ab)", 0},   {" HX8T(AB)", 0}, {"HX8T(AB) ", 0},  {"HX8TAB", 0},     {"HX31T(BA)", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(moduleInfoFromName(QString::fromUtf8(c.name)), c.id) << c.name;
}

TEST(ModuleNames, EveryIdHasOneDistinctName) {
  std::set<std::string> seen;
  for (std::size_t id = 0; id < dv::kModuleNames.size(); ++id) {
    const std::string name = dv::kModuleNames[id];
    EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_EQ(moduleInfoFromName(QString::fromStdString(name)), static_cast<int>(id)) << name;
    // The flasher keeps each name without its parentheses in 15 characters.
    std::string bare;
    for (const char c : name) {
      EXPECT_TRUE(c > ' ' && c < 0x7F) << name;
      if (c != '(' && c != ')') bare += c;
    }
    EXPECT_LE(bare.size(), 15u) << name;
  }
  for (const char* name : dv::kUnlistedModuleNames) EXPECT_TRUE(seen.insert(name).second) << name;
}

}  // namespace

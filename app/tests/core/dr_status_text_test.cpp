#include "dr_status_text.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  QString (*text)(int);
  int value;
  const char* expected;
};

TEST(DrStatusText, KnownValuesAndFallback) {
  const Case cases[] = {
      {calibrationStatusText, 0, "Not ready"},      {calibrationStatusText, 3, "high precision"},
      {solutionTypeText, 1, "GNSS only"},           {solutionTypeText, 2, "DR only"},
      {fixModeText, 2, "GNSS + DR"},                {fixModeText, 3, "DR only"},
      {drModeText, 1, "DR not ready(1)"},           {drModeText, 2, "GNSS + DR mode"},
      {fixModeText, -1, "Unknow SolType:-1"},       {calibrationStatusText, 4, "Unknow SolType:4"},
      {solutionTypeText, 4, "Unknow SolType:4"},    {drModeText, 4, "Unknow SolType:4"},
      {fixModeText, 4, "Unknow SolType:4"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text(c.value), c.expected) << c.value;
}

}  // namespace

#include "prvl_s.h"

#include <gtest/gtest.h>

namespace {

TEST(PrvlRecord, ClearKeepsTheLastKnownConfiguration) {
  prvl_s r;
  EXPECT_TRUE(r.cleared);
  r.cleared = false;
  r.versionText = "1.2";
  r.epeValue5 = {true, false, 2.5};
  r.protValues[3] = {true, false, 7};
  r.fixRate = {true, false, 10};
  r.sbasEnabled = {true, false, 1};
  r.cnstValues[5] = {true, false, 1};

  r.clear();
  EXPECT_TRUE(r.cleared);
  EXPECT_TRUE(r.versionText.isEmpty());
  EXPECT_FALSE(r.epeValue5.valid);
  EXPECT_TRUE(r.epeValue5.defaulted);
  EXPECT_FALSE(r.protValues[3].valid);
  EXPECT_TRUE(r.fixRate.valid);
  EXPECT_EQ(r.fixRate.value, 10);
  EXPECT_TRUE(r.sbasEnabled.valid);
  EXPECT_TRUE(r.cnstValues[5].valid);
}

}  // namespace

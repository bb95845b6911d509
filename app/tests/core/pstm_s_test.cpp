#include "pstm_s.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(PstmRecord, StartsClearedAndCopiesTheCalibrationWhole) {
  pstm_s r;
  EXPECT_TRUE(r.cleared);
  EXPECT_FALSE(r.dr2Value.valid);
  const LUMO_PSTMDRCAL_O_T zero{};
  EXPECT_EQ(std::memcmp(&r.drcal, &zero, sizeof zero), 0);

  std::memset(&r.drcal, 0x5A, sizeof r.drcal);
  r.dr2Text = "odo";
  const pstm_s copy = QVariant::fromValue(r).value<pstm_s>();
  EXPECT_EQ(std::memcmp(&copy.drcal, &r.drcal, sizeof r.drcal), 0);
  EXPECT_EQ(copy.dr2Text, "odo");
}

}  // namespace

// The core's time arithmetic over a record with 32-bit unsigned seconds, as a second user of the core keeps
// its times: sums wrap in 32 bits and differences of whole seconds are signed 32-bit values.
#include "rtkcore/time.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Time32 {
  uint32_t time;
  double sec;
};

TEST(RtkCoreTime32, ArithmeticWrapsIn32Bits) {
  const Time32 last{0xFFFFFFFFu, 0.5};
  const Time32 wrapped = rtkcore::timeadd(last, 1.0);
  EXPECT_EQ(wrapped.time, 0u);
  EXPECT_EQ(wrapped.sec, 0.5);
  EXPECT_EQ(rtkcore::timediff(wrapped, last), 1.0);   // 0 - 0xFFFFFFFF is +1 as a signed 32-bit value
  EXPECT_EQ(rtkcore::timediff(last, wrapped), -1.0);
  EXPECT_EQ(rtkcore::timeadd(Time32{5, 0.0}, -10.0).time, 0xFFFFFFFBu);
}

TEST(RtkCoreTime32, CalendarAndWeeksAsWithLumosRecord) {
  const double ep[6] = {2099, 12, 31, 23, 59, 59.5};
  const Time32 t = rtkcore::epoch2time<Time32>(ep);
  EXPECT_EQ(t.time, 4102444799u);
  double back[6];
  rtkcore::time2epoch(t, back);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back[i], ep[i]) << i;
  const double sim[6] = {2023, 1, 8, 10, 0, 0};
  int week = 0;
  EXPECT_EQ(rtkcore::time2gpst(rtkcore::epoch2time<Time32>(sim), &week), 36000.0);
  EXPECT_EQ(week, 2244);
  // Before the GPS epoch the unsigned difference gives a huge week, as such a record's users expect.
  rtkcore::time2gpst(Time32{0, 0.0}, &week);
  EXPECT_GT(week, 6000);
}

}  // namespace

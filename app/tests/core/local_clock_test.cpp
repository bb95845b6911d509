#include "local_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Local time of a zone with a half-hour offset and no summer time, so that a wrong offset shows.
class LocalClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    hadZone = zone != nullptr;
    if (hadZone) previousZone = zone;
    setenv("TZ", "IST-5:30", 1);
    tzset();
  }
  void TearDown() override {
    if (hadZone) {
      setenv("TZ", previousZone.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  bool hadZone = false;
  std::string previousZone;
};

TEST_F(LocalClockTest, GivesTheLocalWallClockTime) {
  LocalClock clock;
  const QDateTime before = QDateTime::currentDateTime();
  const QDateTime stamped = clock.now();
  const QDateTime after = QDateTime::currentDateTime();
  EXPECT_EQ(stamped.offsetFromUtc(), 5 * 3600 + 30 * 60);
  EXPECT_GE(stamped, before);
  EXPECT_LE(stamped, after);
  // Read as a local time, as the table shows it.
  const QString format = QStringLiteral("yyyy-MM-dd hh:mm");
  EXPECT_TRUE(stamped.toString(format) == before.toString(format) || stamped.toString(format) == after.toString(format));
}

}  // namespace

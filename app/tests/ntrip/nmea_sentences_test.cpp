// The uploaded sentences, checked against texts whose checksums were worked out by hand.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <cmath>
#include <limits>

#include "manual_position_dialog.h"
#include "nmea_sentences.h"
#include "ui_manual_position_dialog.h"

namespace {

const QDateTime kMorning(QDate(2024, 3, 1), QTime(8, 30, 29, 640), Qt::UTC);
const QDateTime kNoon(QDate(2024, 3, 1), QTime(12, 0, 0), Qt::UTC);
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct PositionCase {
  const char* name;
  double latitude, longitude, altitude, separation;
  const char* sentence;
};

const PositionCase kPositions[] = {
    {"south and west from absolute values", -33.5, -70.25, 0, 0,
     "$GNGGA,120000.000,3330.000000,S,07015.000000,W,,,,0.0,M,0.0,M,,*61\r\n"},
    {"minutes that round to 60 carry into the degrees", 30.9999999999, 0, 0, 0,
     "$GNGGA,120000.000,3100.000000,N,00000.000000,E,,,,0.0,M,0.0,M,,*6C\r\n"},
    {"huge numbers are clamped", 1e300, -1e300, 1e300, -1e300,
     "$GNGGA,120000.000,9000.000000,N,18000.000000,W,,,,99999.9,M,-99999.9,M,,*51\r\n"},
    {"non-finite numbers count as 0", kNan, kInf, kNan, -kInf,
     "$GNGGA,120000.000,0000.000000,N,00000.000000,E,,,,0.0,M,0.0,M,,*6E\r\n"},
};

TEST(NmeaSentences, PositionGgaWithTheDefaultFields) {
  EXPECT_EQ(ntrip::positionGga(kMorning, 31.82160987, 117.11530273, 90.10, 0),
            "$GNGGA,083029.000,3149.296592,N,11706.918164,E,,,,90.1,M,0.0,M,,*5B\r\n");
}

TEST(NmeaSentences, PositionGgaBringsEveryNumberIntoRange) {
  for (const PositionCase& c : kPositions) {
    EXPECT_EQ(ntrip::positionGga(kNoon, c.latitude, c.longitude, c.altitude, c.separation), c.sentence) << c.name;
  }
}

TEST(NmeaSentences, CrawlerSentencesOfTheFirstPointOfTheDefaultWalk) {
  const CrawlerPoint first{47.460421, 6.426911, 1};
  EXPECT_EQ(ntrip::crawlerGga(first), "$GPGGA,023001.000,4727.625260,N,00625.614660,E,1,12,1.0,0.0,M,0.0,M,,*6F\r\n");
  EXPECT_EQ(ntrip::crawlerRmc(first),
            "$GPRMC,023001.000,A,4727.625260,N,00625.614660,E,3768.1,180.8,071023,000.0,W*46\r\n");
}

class ManualPositionDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog.setClock([this] { return clock; });
  }
  void acceptOn(int tab) {
    dialog.form()->tabWidget->setCurrentIndex(tab);
    dialog.accept();
  }
  QDateTime clock = kMorning;
  Manual_Position_Dialog dialog;
};

TEST_F(ManualPositionDialog, PositionTabSentenceCarriesTheTimeOfEachCall) {
  acceptOn(Manual_Position_Dialog::PositionMode);
  EXPECT_EQ(dialog.mode(), Manual_Position_Dialog::PositionMode);
  EXPECT_EQ(dialog.currentGga(), "$GNGGA,083029.000,3149.296592,N,11706.918164,E,,,,90.1,M,0.0,M,,*5B\r\n");
  clock = clock.addSecs(1);
  EXPECT_TRUE(dialog.currentGga().startsWith("$GNGGA,083030.000,"));
}

TEST_F(ManualPositionDialog, TypedSentenceGoesOutAsTypedEvenWithAWrongChecksum) {
  dialog.form()->lineEdit_GGA->setText(QStringLiteral("$GNGGA,1,2,3*00"));
  acceptOn(Manual_Position_Dialog::SentenceMode);
  EXPECT_EQ(dialog.mode(), Manual_Position_Dialog::SentenceMode);
  EXPECT_EQ(dialog.currentGga(), "$GNGGA,1,2,3*00\r\n");
  // Back on the Position tab without accepting: the sentence follows the tab shown.
  dialog.form()->tabWidget->setCurrentIndex(Manual_Position_Dialog::PositionMode);
  EXPECT_TRUE(dialog.currentGga().startsWith("$GNGGA,083029.000,3149.296592,N,"));
  EXPECT_EQ(dialog.mode(), Manual_Position_Dialog::SentenceMode);
}

TEST_F(ManualPositionDialog, CrawlerTabRecordsItsModeAndKeepsTheSentence) {
  dialog.form()->lineEdit_GGA->setText(QString());
  acceptOn(Manual_Position_Dialog::SentenceMode);
  acceptOn(Manual_Position_Dialog::CrawlerMode);
  EXPECT_EQ(dialog.mode(), Manual_Position_Dialog::CrawlerMode);
  EXPECT_EQ(dialog.currentGga(), "\r\n");
}

}  // namespace

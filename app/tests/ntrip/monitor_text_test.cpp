#include "monitor_text.h"

#include <cstring>
#include <gtest/gtest.h>

#include "qt_printers.h"

#include "lumo_rtk_decoder.h"
#include "lumo_rtk_signals.h"

namespace {

TEST(MonitorText, SignalListsAsLabelsAndCodes) {
  struct Case {
    int system;
    const char* list;
    const char* labels;
    const char* codes;
  };
  const Case cases[] = {
      {LUMO_SYS_GPS, "L1C,L2W,L1C", "L1C/A,L2Z", "L1C(2),L2W(10)"},  // repeats dropped
      {LUMO_SYS_GPS, "(5)", "5(Unknow)", "(5)(5)"},                     // an id without a code
      {LUMO_SYS_GPS, "(30),L1C", "L1C(D),L1C/A", "(30)(30),L1C(2)"},   // an id the labels name
      {LUMO_SYS_GPS, "", "", ""},
      {LUMO_SYS_GPS, ",,L5Q,", "L5(Q)", "L5Q(23)"},
      {LUMO_SYS_SBS, "L1C,L5Q", "L1C/A,23(Unknow)", "L1C(2),L5Q(23)"},  // tables go by the system's flag
      {LUMO_SYS_GLO, "L1C,L1P", "G1C/A,G1P", "L1C(2),L1P(3)"},
      {LUMO_SYS_GPS, "L6C", "1(Unknow)", "L6C(1)"},                     // a code the system has no id for
      {LUMO_SYS_GPS, "(99),(x)", "99(Unknow),1(Unknow)", "(99)(99),(x)(1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(msmSignalText(c.system, c.list, SignalForm::Labels), QString::fromLatin1(c.labels)) << c.list;
    EXPECT_EQ(msmSignalText(c.system, c.list, SignalForm::Codes), QString::fromLatin1(c.codes)) << c.list;
  }
}

TEST(MonitorText, ReadsTheGgaPosition) {
  struct Case {
    const char* gga;
    bool valid;
    double latitude, longitude, height;
  };
  const Case cases[] = {
      {"$GPGGA,120000.00,3327.0000,S,07041.0000,W,1,12,0.8,570.000,M,0.0,M,,*00\r\n", true, -33.45, -70.683333333, 570},
      {"$GNGGA,120000.00,4500.0000,N,00130.0000,E,4,12,0.8,-12.5,M,0.0,M,,", true, 45.0, 1.5, -12.5},
      {"$GNGGA,120000.00,4500.0000,N,00130.0000,E,0,12,0.8,1,M,0.0,M,,", false, 0, 0, 0},   // no fix
      {"$GNGGA,120000.00,4500.0000,N,00130.0000,E,,12,0.8,1,M", false, 0, 0, 0},            // fix empty
      {"$GNGGA,120000.00,4500.0000,N,00130.0000,E,1,12,0.8", false, 0, 0, 0},               // 9 fields
      {"$GNGGA,1,abc,N,,E,1,12,0.8,x", true, 0, 0, 0},                                       // numbers read as 0
      {"$GNGGA,1,nan,N,inf,E,1,12,0.8,-inf", true, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    GgaPosition position;
    ASSERT_EQ(parseGgaPosition(QString::fromLatin1(c.gga), &position), c.valid) << c.gga;
    if (!c.valid) continue;
    EXPECT_NEAR(position.latitude, c.latitude, 1e-9) << c.gga;
    EXPECT_NEAR(position.longitude, c.longitude, 1e-9) << c.gga;
    EXPECT_DOUBLE_EQ(position.height, c.height) << c.gga;
  }
}

class FreshDecoder : public ::testing::Test {
 protected:
  FreshDecoder() {
    std::memset(&rtcm, 0, sizeof rtcm);
    LUMO_init_rtcm(&rtcm);
  }
  ~FreshDecoder() override { LUMO_free_rtcm(&rtcm); }
  static QString value(const QVector<MonitorRow>& rows, const char* title) {
    for (const MonitorRow& row : rows) {
      if (row.first == QLatin1String(title)) return row.second;
    }
    return QStringLiteral("<no row>");
  }

  LUMO_RTCM_S rtcm;
};

TEST_F(FreshDecoder, ShowsTheEmptyStateAndTheBaselineRowOnlyWithAPosition) {
  const QVector<MonitorRow> empty = basicRows(rtcm, QString());
  ASSERT_EQ(empty.size(), 32);
  EXPECT_EQ(empty.at(3).first, "GPS Signal");
  EXPECT_EQ(value(empty, "Message Time"), "-");
  EXPECT_EQ(value(empty, "Station Pos X/Y/Z (m)"), "0.000,0.000,0.000");
  EXPECT_EQ(value(empty, "Station Lat/Lon/Height (deg,m)"), "0.00000000,0.00000000,0.000");
  EXPECT_EQ(value(empty, "GPS Signal"), "");
  EXPECT_EQ(value(empty, "Antenna Delta Type"), "E/N/U");
  EXPECT_EQ(value(empty, "Station ID"), "0");
  EXPECT_EQ(value(empty, "Antenna Height (m)"), "0.000");
  EXPECT_EQ(empty.last().first, "Last Message");

  const QString gga = "$GNGGA,120000.00,4500.0000,N,00000.0000,E,1,12,0.8,0,M,0.0,M,,";
  const QVector<MonitorRow> withPosition = basicRows(rtcm, gga);
  ASSERT_EQ(withPosition.size(), 33);
  EXPECT_EQ(withPosition.at(4).first, "GPS Signal");
  EXPECT_EQ(value(withPosition, "Baseline Distance(km)"), "-");  // no station yet: no distance to the centre
  rtcm.sta.pos[0] = 1e-3;  // any station position gives a distance
  EXPECT_EQ(value(basicRows(rtcm, gga), "Baseline Distance(km)"), "6367.48954315");
}

TEST(MonitorText, ObservationRowOfTheFirstThreeSlots) {
  LUMO_OBS_DATA_S obs;
  std::memset(&obs, 0, sizeof obs);
  obs.time = {1700000000, 0.5};
  obs.sat = 5;
  obs.rcv = 1;
  obs.code[0] = LUMO_obs2code("1C");
  obs.code[2] = LUMO_obs2code("5Q");
  obs.code[3] = LUMO_obs2code("2L");  // beyond the slots shown
  obs.P[0] = 21000000.1234;
  obs.L[0] = -110000000.5;
  obs.D[0] = -1234.5f;
  obs.SNR[0] = 45000;
  obs.SNR[2] = 38200;
  obs.LLI[2] = 3;
  const QStringList row = obsRow(obs);
  ASSERT_EQ(row.size(), kObsColumns);
  EXPECT_EQ(row, QStringList({"2023/11/14 22:13:20.500", "G05", "1", "L1C", "", "L5Q", "21000000.123", "0.000",
                              "0.000", "-110000000.500", "0.000", "0.000", "-1234.500", "0.000", "0.000", "45.0",
                              "0.0", "38.2", "0", "0", "3"}));
  EXPECT_EQ(obsHeader().size(), kObsColumns);
  EXPECT_EQ(obsHeader().mid(0, 6), QStringList({"Trcv (GPST)", "SAT", "RCV", "C1", "C2", "C3"}));
  EXPECT_EQ(obsHeader().mid(15), QStringList({"S1", "S2", "S3", "I", "I", "I"}));
}

}  // namespace

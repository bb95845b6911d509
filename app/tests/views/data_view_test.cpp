#include "data_view.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mileage.h"
#include "screens.h"
#include "wait_bound.h"

namespace {

constexpr double kMetresPerDegreeOfLatitude = 6371000.0 * 3.14159265358979323846 / 180.0;

void set(valid_value_s<double_t>& field, double value) { field = {true, false, value}; }
void set(valid_value_s<qint64>& field, qint64 value) { field = {true, false, value}; }

class DataViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.resize(385, 563);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, dravo_test::kWaitMs));
  }
  QString text(const char* field) const { return view.findChild<QLineEdit*>(field)->text(); }
  // A fix as the store hands it back: RMC 'A', GGA quality 1, a 3D fix.
  static nmea_s fix(double latitude, double longitude) {
    nmea_s epoch;
    epoch.status = true;
    epoch.av_status = 0;
    epoch.gnss_quality = 1;
    epoch.fixmode = 3;
    set(epoch.latitude, latitude);
    set(epoch.longitude, longitude);
    return epoch;
  }
  // Moves along the meridian by `metres` at a time and returns the mileage shown.
  QString walk(double latitude, double longitude, double metres, int steps) {
    for (int step = 0; step <= steps; ++step) {
      view.updateData(fix(latitude + step * metres / kMetresPerDegreeOfLatitude, longitude));
    }
    return text("lineEditMileage");
  }
  Data view;
};

TEST_F(DataViewTest, AFullEpochShowsEveryValueInItsFormat) {
  nmea_s epoch = fix(31.123456789, -121.5);
  set(epoch.altitude, 12.346);
  set(epoch.sep, 10.0);
  set(epoch.speed, 3.456);
  set(epoch.hdop, 0.8);
  set(epoch.pdop, 1.25);
  set(epoch.diffage, 2.26);
  epoch.gnss_quality = 4;
  epoch.nmea_date = QDate(2026, 3, 7);
  epoch.utc_time = QTime(9, 5, 3, 40);
  epoch.total_epochs = 120;
  epoch.fixed_epochs = 118;
  epoch.rtk_fixed = 100;
  epoch.rtk_float = std::numeric_limits<quint64>::max();
  view.updateData(epoch);
  EXPECT_EQ(text("longitudeLineEdit"), "-121.50000000");
  EXPECT_EQ(text("latitudeLineEdit"), "31.12345679");
  EXPECT_EQ(text("altitudeMSLLineEdit"), "12.35");
  EXPECT_EQ(text("altitudeEPHLineEdit"), "22.35");
  EXPECT_EQ(text("speedKmHLineEdit"), "3.46");
  EXPECT_EQ(text("hDOPLineEdit"), "0.80");
  EXPECT_EQ(text("pDOPLineEdit"), "1.25");
  EXPECT_EQ(text("fixModeLineEdit"), "3D");
  EXPECT_EQ(text("qualityIndicatorLineEdit"), "Fixed RTK");
  EXPECT_EQ(text("dateUTCLineEdit"), "2026-03-07");
  EXPECT_EQ(text("timeUTCLineEdit"), "09:05:03.040");
  EXPECT_EQ(text("totalEpochsLineEdit"), "120");
  EXPECT_EQ(text("fixedEpochsLineEdit"), "118");
  EXPECT_EQ(text("rTKFixedLineEdit"), "100");
  EXPECT_EQ(text("rTKFloatLineEdit"), "18446744073709551615");
  EXPECT_EQ(text("ageOfDiffLineEdit"), "2.3");
  EXPECT_EQ(text("lineEditMileage"), "");  // no earlier position to measure from
  EXPECT_TRUE(saveScreen(&view, QStringLiteral("data-view")));
}

TEST_F(DataViewTest, FixModesQualitiesAndHeightsOutsideTheirValuesShowNothing) {
  struct Case {
    int fixmode, quality;
    bool sepValid;
    const char *mode, *qualityText, *ellipsoidal;
  };
  const Case cases[] = {
      {1, 1, true, "-", "GPS SPS Mode", "1.00"}, {2, 5, true, "2D", "Float RTK", "1.00"},
      {-1, 9, true, "", "", "1.00"},             {4, 6, false, "", "DR", ""},
      {0, 8, true, "", "Simulator", "1.00"},
  };
  for (const Case& c : cases) {
    nmea_s epoch = fix(1, 1);
    epoch.fixmode = c.fixmode;
    epoch.gnss_quality = c.quality;
    set(epoch.altitude, 0.5);
    if (c.sepValid) set(epoch.sep, 0.5);
    view.updateData(epoch);
    EXPECT_EQ(text("fixModeLineEdit"), c.mode) << c.fixmode;
    EXPECT_EQ(text("qualityIndicatorLineEdit"), c.qualityText) << c.quality;
    EXPECT_EQ(text("altitudeEPHLineEdit"), c.ellipsoidal);
    EXPECT_EQ(text("altitudeMSLLineEdit"), "0.50");
  }
}

TEST_F(DataViewTest, AResetShowsZeroCountersAndEmptiesTheRest) {
  view.updateData(fix(10, 20));
  view.updateData(fix(10.001, 20));
  prvl_s values;
  values.cleared = false;
  set(values.epeValue5, 1.5);
  set(values.drcalSolution, 2);
  view.updatePRVLData(values);
  nmea_s epoch;
  epoch.clear(nmea_s::source_nmea);
  prvl_s cleared;
  cleared.clear();
  view.updateData(epoch);
  view.updatePRVLData(cleared);
  for (QLineEdit* field : view.findChildren<QLineEdit*>()) {
    const QString name = field->objectName();
    const bool counter = name == "totalEpochsLineEdit" || name == "fixedEpochsLineEdit" ||
                         name == "rTKFixedLineEdit" || name == "rTKFloatLineEdit";
    EXPECT_EQ(field->text(), counter ? "0" : "") << name.toStdString();
  }
}

TEST_F(DataViewTest, AnEpochWithoutAPositionEmptiesTheSheetButShowsTimeAndCounters) {
  view.updateData(fix(10, 20));
  pstm_s pstm;
  pstm.dr2Text = "CC";
  pstm.dr2Value = {true, false, 1};
  view.updatePSTMData(pstm);
  nmea_s epoch;
  epoch.av_status = 0;
  epoch.gnss_quality = 0;
  epoch.nmea_date = QDate(2026, 1, 2);
  epoch.total_epochs = 7;
  set(epoch.diffage, 1.0);
  set(epoch.latitude, 11);
  view.updateData(epoch);
  EXPECT_EQ(text("latitudeLineEdit"), "");
  EXPECT_EQ(text("IMUStatusEdit"), "");
  EXPECT_EQ(text("dateUTCLineEdit"), "2026-01-02");
  EXPECT_EQ(text("timeUTCLineEdit"), "");
  EXPECT_EQ(text("totalEpochsLineEdit"), "7");
  EXPECT_EQ(text("ageOfDiffLineEdit"), "1.0");
}

TEST_F(DataViewTest, ValuesThatAreNotNumbersShowNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  nmea_s epoch = fix(nan, 20);
  set(epoch.altitude, nan);
  set(epoch.sep, 1);
  set(epoch.speed, std::numeric_limits<double>::infinity());
  view.updateData(fix(10, 20));
  view.updateData(epoch);
  for (const char* field : {"latitudeLineEdit", "altitudeMSLLineEdit", "altitudeEPHLineEdit", "speedKmHLineEdit",
                            "lineEditMileage"}) {
    EXPECT_EQ(text(field), "") << field;
  }
  EXPECT_EQ(text("longitudeLineEdit"), "20.00000000");
}

TEST_F(DataViewTest, TtffIsMeasuredFromTheSendTimeWhenThereIsOne) {
  const QDateTime received(QDate(2026, 1, 1), QTime(0, 0, 10), Qt::UTC);
  nmea_s epoch = fix(1, 1);
  epoch.ttff_receive_time = received;
  epoch.ttff_fix_time = received.addMSecs(31234);
  view.updateData(epoch);
  EXPECT_EQ(text("ttff_lineEdit"), "");  // not measured yet
  epoch.ttff_ttffstate = 1;
  view.updateData(epoch);
  EXPECT_EQ(text("ttff_lineEdit"), "31.234");
  epoch.ttff_send_time = received.addMSecs(-1500);
  view.updateData(epoch);
  EXPECT_EQ(text("ttff_lineEdit"), "32.734");
}

TEST(Mileage, StepsAlongAMeridianAndAcrossTheDateLine) {
  EXPECT_NEAR(mileageStepMetres(0, 0, 1 / kMetresPerDegreeOfLatitude, 0), 1.0, 1e-9);
  EXPECT_NEAR(mileageStepMetres(-33.9, -70.6, -33.9 - 5 / kMetresPerDegreeOfLatitude, -70.6), 5.0, 1e-9);
  // 0.0002 degrees of longitude at the equator either side of the date line.
  EXPECT_NEAR(mileageStepMetres(0, 179.9999, 0, -179.9999), 0.0002 * kMetresPerDegreeOfLatitude, 1e-6);
  EXPECT_NEAR(mileageStepMetres(0, -179.9999, 0, 179.9999), 0.0002 * kMetresPerDegreeOfLatitude, 1e-6);
  // East-west at 60 degrees: half the equator's length per degree.
  EXPECT_NEAR(mileageStepMetres(60, 10, 60, 10.001), 0.0005 * kMetresPerDegreeOfLatitude, 1e-6);
}

TEST_F(DataViewTest, MileageAddsUpStepsShorterThanItsLastDigit) {
  EXPECT_EQ(walk(45, 7, 0.4, 10), "0.004");
  // Emptied, the total starts again from the last position held.
  view.clearUI();
  view.updateData(fix(45 + 5 / kMetresPerDegreeOfLatitude, 7));
  EXPECT_EQ(text("lineEditMileage"), "0.001");
  nmea_s lost = fix(45, 7);
  lost.latitude.valid = false;
  view.updateData(lost);
  EXPECT_EQ(text("lineEditMileage"), "");
  EXPECT_EQ(walk(-33.9, -70.6, 250, 4), "1.000");  // no position held: the first fix adds nothing
}

TEST_F(DataViewTest, DrTypeFollowsThePrecedenceOfTheMakersSentences) {
  struct Case {
    bool cleared;
    qint64 drpva, ins, navType;  // -1: absent
    const char* before;
    const char* expected;
  };
  const Case cases[] = {
      {false, 1, 2, 1, "x", "GNSS only"},          {false, 1, 2, -1, "x", "GNSS + DR mode"},
      {false, 3, -1, -1, "x", "DR only"},          {false, -1, -1, -1, "x", "x"},
      {true, 1, -1, -1, "x", ""},                  {false, -1, -1, 7, "x", "Unknow SolType:7"},
  };
  for (const Case& c : cases) {
    view.findChild<QLineEdit*>("dRTypeLineEdit")->setText(c.before);
    prvl_s values;
    values.cleared = c.cleared;
    if (c.drpva >= 0) set(values.drpvaSolution, c.drpva);
    if (c.ins >= 0) set(values.insMode, c.ins);
    if (c.navType >= 0) set(values.drcalSolution, c.navType);
    view.updatePRVLData(values);
    EXPECT_EQ(text("dRTypeLineEdit"), c.expected) << c.drpva << " " << c.ins << " " << c.navType;
  }
}

TEST_F(DataViewTest, AccuraciesAndCalibrationStateOfThePrvlValues) {
  prvl_s values;
  values.cleared = false;
  set(values.epeValue5, 1.23456789);
  set(values.epeValue6, 1234567.0);
  set(values.drcalStatus, 2);
  view.updatePRVLData(values);
  EXPECT_EQ(text("_2DAccMLineEdit"), "1.23457");
  EXPECT_EQ(text("_3DAccMLineEdit"), "1.23457e+06");
  EXPECT_EQ(text("dRStatusLineEdit"), "fully calibrated");
  values.epeValue5.valid = false;  // a later sentence without the value keeps the text
  view.updatePRVLData(values);
  EXPECT_EQ(text("_2DAccMLineEdit"), "1.23457");
}

TEST_F(DataViewTest, PstmStatesNeedTheImuCalibrationText) {
  struct Case {
    const char* imuCal;
    int sr;        // -1: absent
    int drIsCalib;  // -1: absent
    int imuFlag;
    const char *imu, *dr;
  };
  const Case cases[] = {
      {"CC", 0, -1, 0xFF, "Not ready", "kept"}, {"xCCx", 1, 1, 0xFF, "Ready", "Ready"},
      {"CC", 1, 1, 0xFE, "Ready", "Not ready"}, {"cc", 1, 1, 0xFF, "Not ready", "Not ready"},
      {"", 1, 1, 0xFF, "kept", "kept"},         {"CC", -1, 0, 0xFF, "kept", "Not ready"},
  };
  for (const Case& c : cases) {
    view.findChild<QLineEdit*>("IMUStatusEdit")->setText("kept");
    view.findChild<QLineEdit*>("dRStatusLineEdit")->setText("kept");
    pstm_s values;
    values.dr2Text = c.imuCal;
    if (c.sr >= 0) values.dr2Value = {true, false, c.sr};
    if (c.drIsCalib >= 0) {
      values.drcal.dr_is_calib.present = 1;
      values.drcal.dr_is_calib.value = static_cast<uint8_t>(c.drIsCalib);
    }
    values.drcal.odo_is_calib.value = 1;
    values.drcal.gyro_sensitivity_is_calib.value = 1;
    values.drcal.gyro_bias_is_calib.value = 1;
    values.drcal.imu_flag.value = static_cast<uint8_t>(c.imuFlag);
    view.updatePSTMData(values);
    EXPECT_EQ(text("IMUStatusEdit"), c.imu) << c.imuCal << " " << c.sr;
    EXPECT_EQ(text("dRStatusLineEdit"), c.dr) << c.imuCal << " " << c.imuFlag;
  }
}

}  // namespace

// The coordinate converter through its real form: texts are typed or set, buttons clicked and fields read;
// values are checked against the WGS-84 closed forms computed here.
#include "coordinate_converter_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <map>

#include "screens.h"
#include "wait_bound.h"

namespace {

constexpr double kA = 6378137.0;
constexpr double kE2 = 0.0066943799901413165;
constexpr double kDegree = 3.14159265358979323846 / 180;

// Geodetic (degrees, metres) to ECEF, the closed form of the WGS-84 definition.
std::array<double, 3> ecefOf(double latitude, double longitude, double height) {
  const double phi = latitude * kDegree, lambda = longitude * kDegree;
  const double n = kA / std::sqrt(1 - kE2 * std::sin(phi) * std::sin(phi));
  return {(n + height) * std::cos(phi) * std::cos(lambda), (n + height) * std::cos(phi) * std::sin(lambda),
          (n * (1 - kE2) + height) * std::sin(phi)};
}

QString metres(double value) { return QString::number(value, 'f', 2); }
// A value as a user would type it, with every digit given.
QString typed(double value) { return QString::number(value, 'g', 15); }

const char* const kFirstTabFields[] = {
    "lineEdit_DLat",   "lineEdit_DLon",   "lineEdit_DHgt",   "lineEdit_LDLat",  "lineEdit_LMLat",  "lineEdit_LDLon",
    "lineEdit_LMLon",  "lineEdit_LDHgt",  "lineEdit_LHDLat", "lineEdit_LHMLat", "lineEdit_LHSLat", "lineEdit_LHDLon",
    "lineEdit_LHMLon", "lineEdit_LHSLon", "lineEdit_LHDHgt", "lineEdit_X",      "lineEdit_Y",      "lineEdit_Z"};

class CoordinateConverterTest : public ::testing::Test {
 protected:
  QLineEdit* field(const char* name) const { return dialog.findChild<QLineEdit*>(name); }
  QString text(const char* name) const { return field(name)->text(); }
  void click(const char* name) {
    if (auto* radio = dialog.findChild<QRadioButton*>(name)) return radio->click();
    dialog.findChild<QPushButton*>(name)->click();
  }
  // Fills the form's fields, then converts it.
  void convert(const char* radio, const std::map<const char*, QString>& texts) {
    click("pushButton_Clear");
    click(radio);
    for (const auto& [name, value] : texts) field(name)->setText(value);
    click("pushButton_Apply");
  }
  std::vector<const char*> enabledFields() const {
    std::vector<const char*> enabled;
    for (const char* name : kFirstTabFields) {
      if (field(name)->isEnabled()) enabled.push_back(name);
    }
    return enabled;
  }

  CoordinateConverterDialog dialog;
};

TEST_F(CoordinateConverterTest, GeodeticFormsGiveTheClosedFormEcefAndEachOtherNotation) {
  struct Case {
    double latitude, longitude, height;
    const char* x;  // the figures of the definition, where known
    const char* z;
    const char* wholeDegrees;
    const char* minutes;
    const char* wholeMinutes;
    const char* seconds;
  };
  const Case cases[] = {
      {0, 0, 0, "6378137.00", "0.00", "0", "0.00000000", "0", "0.00000000"},
      {90, 0, 0, "0.00", "6356752.31", "90", "0.00000000", "0", "0.00000000"},
      {31.2304, 121.4737, 10.5, "-2850078.20", "3287768.60", "31", "13.82400000", "13", "49.44000000"},
      {-12.5, -0.75, -30, nullptr, nullptr, "-12", "-30.00000000", "-30", "0.00000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latitude);
    convert("radioButton_LLHD", {{"lineEdit_DLat", typed(c.latitude)},
                                 {"lineEdit_DLon", typed(c.longitude)},
                                 {"lineEdit_DHgt", typed(c.height)}});
    const auto ecef = ecefOf(c.latitude, c.longitude, c.height);
    EXPECT_EQ(text("lineEdit_X"), metres(ecef[0]));
    EXPECT_EQ(text("lineEdit_Y"), metres(ecef[1]));
    EXPECT_EQ(text("lineEdit_Z"), metres(ecef[2]));
    if (c.x) {
      EXPECT_EQ(text("lineEdit_X"), QLatin1String(c.x));
    }
    if (c.z) {
      EXPECT_EQ(text("lineEdit_Z"), QLatin1String(c.z));
    }
    EXPECT_EQ(text("lineEdit_LDLat"), QLatin1String(c.wholeDegrees));
    EXPECT_EQ(text("lineEdit_LMLat"), QLatin1String(c.minutes));
    EXPECT_EQ(text("lineEdit_LHDLat"), QLatin1String(c.wholeDegrees));
    EXPECT_EQ(text("lineEdit_LHMLat"), QLatin1String(c.wholeMinutes));
    EXPECT_EQ(text("lineEdit_LHSLat"), QLatin1String(c.seconds));
    EXPECT_EQ(text("lineEdit_LDHgt"), typed(c.height));
    EXPECT_EQ(text("lineEdit_LHDHgt"), typed(c.height));

    // The derived notations convert back to the same position.
    const QString minutes = text("lineEdit_LMLat"), seconds = text("lineEdit_LHSLat");
    convert("radioButton_LLHDM", {{"lineEdit_LDLat", QLatin1String(c.wholeDegrees)}, {"lineEdit_LMLat", minutes},
                                  {"lineEdit_LDLon", typed(std::trunc(c.longitude))},
                                  {"lineEdit_LMLon", typed((c.longitude - std::trunc(c.longitude)) * 60)},
                                  {"lineEdit_LDHgt", typed(c.height)}});
    EXPECT_EQ(text("lineEdit_DLat"), QString::number(c.latitude, 'f', 8));
    EXPECT_EQ(text("lineEdit_DLon"), QString::number(c.longitude, 'f', 8));
    EXPECT_EQ(text("lineEdit_X"), metres(ecef[0]));
    convert("radioButton_LLHDMS", {{"lineEdit_LHDLat", QLatin1String(c.wholeDegrees)},
                                   {"lineEdit_LHMLat", QLatin1String(c.wholeMinutes)},
                                   {"lineEdit_LHSLat", seconds},
                                   {"lineEdit_LHDHgt", typed(c.height)}});
    EXPECT_EQ(text("lineEdit_DLat"), QString::number(c.latitude, 'f', 8));
    EXPECT_EQ(text("lineEdit_LMLat"), minutes);
    EXPECT_EQ(text("lineEdit_Z"), metres(ecefOf(c.latitude, 0, c.height)[2]));
  }
}

TEST_F(CoordinateConverterTest, EcefGivesTheGeodeticPositionIncludingPointsOnTheAxis) {
  struct Case {
    const char *x, *y, *z;
    const char *latitude, *longitude, *height;
  };
  const Case cases[] = {
      {"6378137", "0", "0", "0.00000000", "0.00000000", "0.00"},
      {"0", "0", "6356752.3142", "90.00000000", "0.00000000", "-0.00"},  // 0.045 mm below the ellipsoid
      {"0", "0", "0", "-90.00000000", "0.00000000", "-6378137.00"},
      {"-2850078.20", "4655700.54", "3287768.60", "31.23039998", "121.47370002", "10.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    convert("radioButton_ECEF", {{"lineEdit_X", c.x}, {"lineEdit_Y", c.y}, {"lineEdit_Z", c.z}});
    EXPECT_EQ(text("lineEdit_DLat"), QLatin1String(c.latitude));
    EXPECT_EQ(text("lineEdit_DLon"), QLatin1String(c.longitude));
    EXPECT_EQ(text("lineEdit_DHgt"), QLatin1String(c.height));
    EXPECT_EQ(text("lineEdit_LHDHgt"), QLatin1String(c.height));
    // Back through the closed form to the same two-decimal coordinates.
    const auto ecef = ecefOf(text("lineEdit_DLat").toDouble(), text("lineEdit_DLon").toDouble(),
                             text("lineEdit_DHgt").toDouble());
    if (QByteArray(c.x) != "0") {
      EXPECT_NEAR(ecef[0], QByteArray(c.x).toDouble(), 0.01);
    }
  }
}

TEST_F(CoordinateConverterTest, PartlyFilledEmptyAndOverlongInputsConvertWithoutHangingOrCrashing) {
  convert("radioButton_LLHD", {{"lineEdit_DLat", "45"}});
  EXPECT_EQ(text("lineEdit_Y"), "0.00");
  EXPECT_EQ(text("lineEdit_X"), metres(ecefOf(45, 0, 0)[0]));
  convert("radioButton_LLHDM", {{"lineEdit_LMLat", "30"}});
  EXPECT_EQ(text("lineEdit_DLat"), "0.50000000");
  convert("radioButton_ECEF", {});
  EXPECT_EQ(text("lineEdit_DLat"), QString());

  const QString huge = QLatin1Char('1') + QString(400, QLatin1Char('0'));
  for (const char* name : {"lineEdit_X", "lineEdit_Z"}) {
    convert("radioButton_ECEF", {{"lineEdit_X", "6378137"}, {name, huge}});
    EXPECT_FALSE(text("lineEdit_DLat").isEmpty());
  }
  convert("radioButton_LLHD", {{"lineEdit_DLat", huge}, {"lineEdit_DLon", "-" + huge}});
  EXPECT_FALSE(text("lineEdit_X").isEmpty());
}

TEST_F(CoordinateConverterTest, TheValidatorKeepsEverythingButPlainDecimalsOut) {
  const std::pair<const char*, const char*> typed[] = {
      {"+1", "1"}, {"1e3", "13"}, {"1,5", "15"}, {"--1", "-1"}, {"-12.25", "-12.25"}, {"1.2.3", "1.23"}};
  for (const auto& [keys, kept] : typed) {
    for (const char* name : {"lineEdit_DLat", "lineEdit_lat2"}) {
      field(name)->clear();
      QTest::keyClicks(field(name), QLatin1String(keys));
      EXPECT_EQ(text(name), QLatin1String(kept)) << name << " " << keys;
    }
  }
}

TEST_F(CoordinateConverterTest, FieldsOfTheCheckedFormAloneAreEnabledUntilAConversionOpensThemAll) {
  EXPECT_EQ(enabledFields(), (std::vector<const char*>{"lineEdit_DLat", "lineEdit_DLon", "lineEdit_DHgt"}));
  click("radioButton_LLHDMS");
  EXPECT_EQ(enabledFields().size(), 7u);
  EXPECT_TRUE(field("lineEdit_LHSLon")->isEnabled());
  click("pushButton_Apply");  // nothing to convert, nothing filled: the states stay
  EXPECT_EQ(enabledFields().size(), 7u);
  convert("radioButton_LLHD", {{"lineEdit_DLat", "1"}});
  EXPECT_EQ(enabledFields().size(), std::size(kFirstTabFields));
  click("radioButton_ECEF");
  EXPECT_EQ(enabledFields(), (std::vector<const char*>{"lineEdit_X", "lineEdit_Y", "lineEdit_Z"}));
  click("pushButton_Clear");
  EXPECT_EQ(enabledFields().size(), 3u);
  EXPECT_EQ(text("lineEdit_DLat"), QString());
}

TEST_F(CoordinateConverterTest, CalculateGivesTheSphericalDistanceAndClearEmptiesOnlyItsTab) {
  struct Case {
    const char *lat1, *lon1, *lat2, *lon2, *km;
  };
  const Case cases[] = {
      {"0", "0", "0", "1", "111.19507973"},
      {"31.5", "117.25", "31.5", "117.25", "0.00000000"},
      {"0", "0", "0", "180", "20015.11435219"},  // antipodal: never "nan"
      {"45", "10", "-45", "-170", "20015.11435219"},
  };
  auto* answer = field("lineEdit_answerSpherical");
  for (const Case& c : cases) {
    field("lineEdit_lat1")->setText(c.lat1);
    field("lineEdit_lon1")->setText(c.lon1);
    field("lineEdit_lat2")->setText(c.lat2);
    field("lineEdit_lon2")->setText(c.lon2);
    click("pushButton_WorkOut");
    EXPECT_EQ(answer->text(), QLatin1String(c.km)) << c.lat2 << " " << c.lon2;
  }
  EXPECT_TRUE(answer->isReadOnly());
  EXPECT_TRUE(field("lineEdit_answerLine")->isHidden());
  field("lineEdit_DLat")->setText("1");
  click("pushButton_Clear_2");
  EXPECT_EQ(answer->text(), QString());
  EXPECT_EQ(text("lineEdit_lat1"), QString());
  EXPECT_EQ(text("lineEdit_DLat"), "1");
  click("pushButton_Clear");
  field("lineEdit_lat1")->setText("2");
  click("pushButton_Clear");
  EXPECT_EQ(text("lineEdit_lat1"), "2");
}

TEST_F(CoordinateConverterTest, PicturesOfBothTabs) {
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Coordinate Converter"));
  EXPECT_FALSE(dialog.testAttribute(Qt::WA_QuitOnClose));
  convert("radioButton_LLHD", {{"lineEdit_DLat", "31.2304"}, {"lineEdit_DLon", "121.4737"}, {"lineEdit_DHgt", "10.5"}});
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, dravo_test::kWaitMs));
  EXPECT_TRUE(saveScreen(&dialog, QStringLiteral("coordinate_converter")));
  auto* tabs = dialog.findChild<QTabWidget*>("tabWidget");
  tabs->setCurrentIndex(1);
  field("lineEdit_lat1")->setText("0");
  field("lineEdit_lon1")->setText("0");
  field("lineEdit_lat2")->setText("0");
  field("lineEdit_lon2")->setText("1");
  click("pushButton_WorkOut");
  EXPECT_TRUE(saveScreen(&dialog, QStringLiteral("coordinate_converter_distance")));
}

}  // namespace

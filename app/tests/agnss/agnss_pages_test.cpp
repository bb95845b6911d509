// The assistance window's pages and boxes without a network: which files, where on the server, and what the
// helper is told.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "agnss_eph_ag33xx.h"
#include "agnss_eph_hd.h"
#include "agnss_fixture.h"
#include "agnss_position_widget.h"
#include "agnss_time_widget.h"

namespace {

using namespace dv::test;

template <typename Widget>
Widget* child(QWidget& parent, const char* name) {
  return parent.findChild<Widget*>(QLatin1String(name));
}

TEST(EpoPage, TheChosenSystemsGiveTheirFilesInOrder) {
  SettingsFolder settings("HX2T(BS)", dv::module_Info(31));
  const struct {
    const char* legend;
    bool online;
    bool gps, glonass, beidou, galileo;
    QStringList files;
  } cases[] = {
      {"all, offline", false, true, true, true, true, {"EPO_GR_3_1.DAT", "EPO_BDS_3.DAT", "EPO_GAL_3.DAT"}},
      {"all, online", true, true, true, true, true, {"NG_R.DAT", "NBD2.DAT", "NGA.DAT"}},
      {"GPS alone, offline", false, true, false, false, false, {"EPO_GPS_3_1.DAT"}},
      {"GPS alone, online", true, true, false, false, false, {"NGPS.DAT"}},
      {"GLONASS without GPS", false, false, true, false, true, {"EPO_GR_3_1.DAT", "EPO_GAL_3.DAT"}},
      {"nothing", true, false, false, false, false, {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    AGNSS_EPH_AG33XX page(nullptr, row.online);
    child<QCheckBox>(page, "checkBox_G")->setChecked(row.gps);
    child<QCheckBox>(page, "checkBox_R")->setChecked(row.glonass);
    child<QCheckBox>(page, "checkBox_C")->setChecked(row.beidou);
    child<QCheckBox>(page, "checkBox_E")->setChecked(row.galileo);
    EXPECT_EQ(page.ephemerisFileNames(), row.files);
  }
  // Nothing chosen: nothing fetched, no failure, no file item.
  AGNSS_EPH_AG33XX page(nullptr, false);
  for (const char* box : {"checkBox_G", "checkBox_R", "checkBox_C", "checkBox_E"}) {
    child<QCheckBox>(page, box)->setChecked(false);
  }
  EXPECT_FALSE(page.fetchEphemeris());
  EXPECT_TRUE(page.ephemerisArguments().isEmpty());
  EXPECT_TRUE(child<QGroupBox>(page, "groupBox_EOP_Time")->isHidden());
}

TEST(EpoPage, ChoosingGlonassChoosesGpsButNotTheOtherWayRound) {
  SettingsFolder settings("HX2T(BS)", dv::module_Info(31));
  AGNSS_EPH_AG33XX page(nullptr, false);
  page.show();
  auto* gps = child<QCheckBox>(page, "checkBox_G");
  auto* glonass = child<QCheckBox>(page, "checkBox_R");
  glonass->click();  // off
  gps->click();      // off
  EXPECT_FALSE(gps->isChecked());
  glonass->click();  // on
  EXPECT_TRUE(gps->isChecked());
  gps->click();
  EXPECT_FALSE(gps->isChecked());
  EXPECT_TRUE(glonass->isChecked());
}

TEST(HdPage, TheSystemAndDaysGiveTheFileTheFolderAndTheItems) {
  SettingsFolder settings("HX10T(AA)", dv::module_Info(49));
  const struct {
    const char* legend;
    bool online;
    const char* system;
    int day;
    bool dataFile;
    QString remote;
    bool withFile;
    bool withC;
  } cases[] = {
      {"online BDS", true, "radioButton_BDS", 0, true, "./ephemeris/HD_BDS.hdb", true, false},
      {"online GPS", true, "radioButton_GPS", 0, true, "./ephemeris/HD_GPS.hdb", true, false},
      {"online BDS+GPS", true, "radioButton_BG", 0, true, "./ephemeris/HD_GPS_BDS.hdb", true, false},
      {"offline BDS, first day", false, "radioButton_BDS", 0, true, "./ephemeris/LTEPH/LTEPH_BDS_4h_1.rtcm", true, true},
      {"offline GPS, second day", false, "radioButton_GPS", 1, true, "./ephemeris/LTEPH/LTEPH_GPS_4h_1-2.rtcm", true,
       true},
      {"offline without the data file", false, "radioButton_BDS", 1, false, "./ephemeris/LTEPH/LTEPH_BDS_4h_1-2.rtcm",
       false, true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    AGNSS_EPH_HD page(nullptr, row.online);
    child<QRadioButton>(page, row.system)->setChecked(true);
    child<QComboBox>(page, "comboBox_day")->setCurrentIndex(row.day);
    child<QGroupBox>(page, "groupBox_file")->setChecked(row.dataFile);
    EXPECT_EQ(page.remotePath(), row.remote);
    EXPECT_EQ(child<QComboBox>(page, "comboBox_day")->isHidden(), row.online);
    EXPECT_TRUE(child<QRadioButton>(page, "radioButton_BG")->isHidden());
    // The fetch fails (no server is set), but the file's place is known.
    EXPECT_TRUE(page.fetchEphemeris());
    QStringList items;
    if (row.withFile) items << "-f" + agnssFolder() + "/" + row.remote.section('/', -1);
    if (row.withC) items << "-c";
    EXPECT_EQ(page.ephemerisArguments(), items);
  }
}

TEST(TimeBox, TheTimeItemFollowsItsNumberRules) {
  const struct {
    const char* legend;
    bool checked;
    const char* leap;
    const char* accuracy;
    QString item;
  } cases[] = {
      {"numbers", true, "18", "2", "-u0,2026-03-04-05:06:07,18,2"},
      {"texts that are no integers", true, "x", "1.5", "-u0,2026-03-04-05:06:07,0,0"},
      {"empty details", true, "", "", "-u0,2026-03-04-05:06:07,0,0"},
      {"unchecked", false, "18", "2", ""},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    AGNSS_TimeWidget box;
    child<QDateTimeEdit>(box, "dateTimeEdit")->setDateTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC));
    child<QLineEdit>(box, "lineEdit_leap_sec")->setText(row.leap);
    child<QLineEdit>(box, "lineEdit_timeAcy")->setText(row.accuracy);
    box.setChecked(row.checked);
    EXPECT_EQ(box.timeArgument(), row.item);
  }
}

TEST(TimeBox, SystemTimeFillsTheEditOnceAndLocksIt) {
  AGNSS_TimeWidget box;
  auto* edit = child<QDateTimeEdit>(box, "dateTimeEdit");
  auto* system = child<QCheckBox>(box, "checkBox_useSysTime");
  EXPECT_TRUE(box.isChecked());
  system->setChecked(true);
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_LE(std::abs(edit->dateTime().secsTo(QDateTime::currentDateTimeUtc())), 2);
  EXPECT_TRUE(box.timeArgument().startsWith("-u1,"));
  system->setChecked(false);
  EXPECT_TRUE(edit->isEnabled());
  box.setDetailsVisible(false);
  EXPECT_TRUE(child<QLineEdit>(box, "lineEdit_leap_sec")->isHidden());
  EXPECT_TRUE(child<QLineEdit>(box, "lineEdit_timeAcy")->isHidden());
}

TEST(PositionBox, TypedTextsGoAsTheyStandAndAccuracyAsAnInteger) {
  AGNSS_PositionWidget box;
  child<QLineEdit>(box, "lineEdit_lat")->setText("31.5%2");
  child<QLineEdit>(box, "lineEdit_long")->setText("121.25");
  child<QLineEdit>(box, "lineEdit_alt")->setText("");
  child<QLineEdit>(box, "lineEdit_posAcy")->setText("abc");
  EXPECT_EQ(box.positionArgument(), "-l31.5%2,121.25,,0");
  child<QLineEdit>(box, "lineEdit_posAcy")->setText("15");
  EXPECT_EQ(box.positionArgument(), "-l31.5%2,121.25,,15");
  box.setChecked(false);
  EXPECT_EQ(box.positionArgument(), "");
}

TEST(PositionBox, CurrentPositionFillsTheLatestFixOrZeros) {
  dv_global* global = dv_global::instance();
  const double saved[] = {global->latitude, global->longitude, global->altitude};
  const struct {
    const char* legend;
    double latitude, longitude, altitude;
    QString item;
  } cases[] = {
      {"before any fix", 0, 0, 0, "-l0.00000000,0.00000000,0.00,0"},
      {"a fix", 31.123456789, -121.5, 12.345, "-l31.12345679,-121.50000000,12.35,0"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    global->latitude = row.latitude;
    global->longitude = row.longitude;
    global->altitude = row.altitude;
    AGNSS_PositionWidget box;
    auto* current = child<QCheckBox>(box, "checkBox_useCurPos");
    current->setChecked(true);
    EXPECT_EQ(box.positionArgument(), row.item);
    EXPECT_TRUE(child<QLineEdit>(box, "lineEdit_lat")->isEnabled());
    current->setChecked(false);
    EXPECT_EQ(box.positionArgument(), "-l,,,0");
  }
  global->latitude = saved[0];
  global->longitude = saved[1];
  global->altitude = saved[2];
}

}  // namespace

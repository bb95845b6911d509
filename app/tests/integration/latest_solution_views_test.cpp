// The data view, the deviation map, the dashboard and the module information inside the real main window: the
// capture is replayed, the store reads its epochs back, the refresh hands the newest to the views, and clearing
// all data starts them again.
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <cmath>

#include "advanced_info.h"
#include "data_view.h"
#include "deviation_figures.h"
#include "deviation_form.h"
#include "deviation_map.h"
#include "dispatch_fixture.h"
#include "instrument_panel_dialog.h"
#include "nmea_sentence.hpp"
#include "pseudo_terminal.h"
#include "pms_model.h"
#include "screens.h"
#include "sim_receiver.h"

namespace dv::test {
namespace {

// Metres between two positions along the great circle (haversine), on the sphere the mileage uses.
double greatCircleMetres(double lat1, double lon1, double lat2, double lon2) {
  constexpr double kRadius = 6371000.0, kDegree = 3.14159265358979323846 / 180;
  const double dLat = (lat2 - lat1) * kDegree, dLon = (lon2 - lon1) * kDegree;
  const double h = std::pow(std::sin(dLat / 2), 2) +
                   std::cos(lat1 * kDegree) * std::cos(lat2 * kDegree) * std::pow(std::sin(dLon / 2), 2);
  return 2 * kRadius * std::asin(std::sqrt(h));
}

QString fixed(const valid_value_s<double_t>& value, int decimals) {
  return value.valid ? QString::number(value.value, 'f', decimals) : QString();
}

class LatestSolutionViewsTest : public DispatchTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    setting(QStringLiteral("Geometry/non-goal"), true);  // the views stay where the test shows them
    openWindow({});
  }
  // Replays the capture and returns the epochs the store read back, oldest first.
  QList<nmea_s> replayCapture() {
    return readBackOf(SimReceiver::played(QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log")));
  }
  static QString field(Data* data, const char* name) { return data->findChild<QLineEdit*>(name)->text(); }
};

TEST_F(LatestSolutionViewsTest, TheRefreshShowsTheCapturesNewestSolution) {
  auto* data = shown<Data>("actionData_View");
  auto* deviation = shown<Deviation_Form>("actionDeviation");
  auto* dashboard = shown<InstrumentPanelDialog>("actionDashboardView");
  ASSERT_TRUE(data && deviation && dashboard);
  data->parentWidget()->setGeometry(0, 0, 300, 600);
  deviation->parentWidget()->setGeometry(300, 0, 600, 400);
  dashboard->parentWidget()->setGeometry(0, 600, 1000, 260);
  window->resize(1000, 900);

  const QList<nmea_s> epochs = replayCapture();
  ASSERT_EQ(epochs.size(), kCaptureEpochs);
  const nmea_s& last = epochs.last();
  ASSERT_TRUE(last.latitude.valid);
  // The refresh that shows the newest epoch's time fills the other fields and the dashboard with it too.
  ASSERT_TRUE(waitUntil([&] { return field(data, "timeUTCLineEdit") == last.utc_time.toString("hh:mm:ss.zzz"); }));
  EXPECT_EQ(field(data, "latitudeLineEdit"), fixed(last.latitude, 8));
  EXPECT_EQ(field(data, "longitudeLineEdit"), fixed(last.longitude, 8));
  EXPECT_EQ(field(data, "altitudeMSLLineEdit"), fixed(last.altitude, 2));
  EXPECT_EQ(field(data, "hDOPLineEdit"), fixed(last.hdop, 2));
  EXPECT_EQ(field(data, "speedKmHLineEdit"), fixed(last.speed, 2));
  EXPECT_EQ(field(data, "qualityIndicatorLineEdit"),
            QString::fromStdString(PMSModel::ggaQualityText(static_cast<unsigned>(last.gnss_quality))));
  EXPECT_EQ(field(data, "dateUTCLineEdit"), last.nmea_date.toString("yyyy-MM-dd"));
  EXPECT_EQ(field(data, "totalEpochsLineEdit"), QString::number(last.total_epochs));
  EXPECT_EQ(field(data, "fixedEpochsLineEdit"), QString::number(last.fixed_epochs));
  const QDateTime& start = last.ttff_send_time.isValid() ? last.ttff_send_time : last.ttff_receive_time;
  EXPECT_EQ(field(data, "ttff_lineEdit"),
            last.ttff_ttffstate == 1 ? QString::number(start.msecsTo(last.ttff_fix_time) / 1000.0, 'f', 3) : "");

  // Every read-back fix of quality 1 to 6 is on the map and in the legend.
  QVector<int> counts(kDeviationQualityCount, 0);
  int fixes = 0;
  for (const nmea_s& epoch : epochs) {
    if (epoch.gnss_quality < 1 || epoch.gnss_quality > kDeviationQualityCount) continue;
    ++counts[epoch.gnss_quality - 1];
    ++fixes;
  }
  ASSERT_GT(fixes, 0);
  const auto* legend = deviation->findChild<QLabel*>("label_1");
  ASSERT_TRUE(waitUntil([&] { return legend->text() == deviationLegend(counts, fixes); }));
  EXPECT_EQ(deviation->map()->fixCount(), fixes);

  // The dashboard: speed, height above the ellipsoid and course of the newest epoch.
  const double height = last.altitude.value + last.sep.value;
  EXPECT_EQ(dashboard->valueTexts(),
            (QStringList{QString::number(last.speed.value, 'f', 1), QString::number(last.speed.value / 1.852, 'f', 1),
                         QString::number(height, 'f', 0), QString::number(last.cog.value, 'f', 1) + "°"}));
  EXPECT_EQ(dashboard->angles().speedAngle, static_cast<int>(last.speed.value * 1.1 - 42));
  EXPECT_EQ(dashboard->angles().shortPointerAngle, static_cast<int>(height * 0.0036));
  EXPECT_EQ(dashboard->angles().headingAngle, static_cast<int>(-last.cog.value));
  EXPECT_TRUE(saveScreen(window.get(), QStringLiteral("main-window-latest-solution")));

  // The mileage along the whole track, handed over epoch by epoch as the refresh does.
  window->clearAllData();
  EXPECT_EQ(field(data, "lineEditMileage"), "");
  double metres = 0;
  for (int i = 0; i < epochs.size(); ++i) {
    window->updateViews(epochs[i]);
    if (i > 0) {
      metres += greatCircleMetres(epochs[i - 1].latitude.value, epochs[i - 1].longitude.value,
                                  epochs[i].latitude.value, epochs[i].longitude.value);
    }
  }
  EXPECT_NEAR(field(data, "lineEditMileage").toDouble(), metres / 1000, 0.0011);
  EXPECT_TRUE(saveScreen(data, QStringLiteral("data-view-capture")));
}

TEST_F(LatestSolutionViewsTest, ClearingAllDataStartsTheViewsAgain) {
  auto* data = shown<Data>("actionData_View");
  auto* deviation = shown<Deviation_Form>("actionDeviation");
  auto* info = shown<AdvancedInfo>("actionModuleInfomation");
  ASSERT_TRUE(data && deviation && info);
  auto* dashboard = window->findChild<InstrumentPanelDialog*>();
  ASSERT_NE(dashboard, nullptr);
  info->parentWidget()->setGeometry(0, 0, 680, 270);
  ASSERT_EQ(replayCapture().size(), kCaptureEpochs);
  play(nmea_sentence("PRVLVERNO,HX4T <b>1.0.3</b>,2026-11-20,10:20:30") + "\r\n" +
       nmea_sentence("PRVLVERNO,SUB,S<i>7</i>") + "\r\n");
  auto* firmware = info->findChild<QLabel*>("label_FWInfo");
  auto* sub = info->findChild<QLabel*>("label_SUBV");
  ASSERT_TRUE(waitUntil([&] { return sub->text() == "S<i>7</i>"; })) << sub->text().toStdString();
  EXPECT_EQ(firmware->text(), "HX4T <b>1.0.3</b> 2026-11-20 10:20:30");
  EXPECT_EQ(firmware->textFormat(), Qt::PlainText);
  EXPECT_TRUE(saveScreen(info, QStringLiteral("module-information-reply")));
  ASSERT_GT(deviation->fixCount(), 0);

  window->clearAllData();
  EXPECT_EQ(deviation->fixCount(), 0);
  EXPECT_EQ(deviation->map()->fixCount(), 0);
  EXPECT_EQ(field(data, "latitudeLineEdit"), "");
  EXPECT_EQ(field(data, "totalEpochsLineEdit"), "0");
  EXPECT_EQ(firmware->text(), "");
  EXPECT_EQ(dashboard->valueTexts(), (QStringList{"0.0", "0.0", "0", "0.0°"}));
  // The replay is still current: the next refresh writes the texts the window holds again.
  EXPECT_TRUE(waitUntil([&] { return firmware->text() == "HX4T <b>1.0.3</b> 2026-11-20 10:20:30"; }));
}

// The dual-antenna model's second dashboard turns its card by the module's heading sentence; while connected the
// card returns to north unless another sentence comes before the next refresh.
TEST_F(LatestSolutionViewsTest, TheSecondDashboardShowsTheDualAntennaModelsHeading) {
  PseudoTerminal module;
  openWindow(onePort(module.path));
  connectWith(QStringLiteral("HX1T(03)"));
  ASSERT_TRUE(action("actionConnect")->isChecked());
  ASSERT_TRUE(action("actionDashboard_View_2")->isVisible());
  action("actionDashboard_View_2")->trigger();
  InstrumentPanelDialog* second = nullptr;
  for (auto* dashboard : window->findChildren<InstrumentPanelDialog*>()) {
    if (dashboard->windowTitle() == "Dashboard View 2") second = dashboard;
  }
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(second->isVisible());
  // version, time, quality, reserved, length, pitch, roll, heading, their accuracies, satellites used
  ASSERT_TRUE(module.send(
      QByteArray::fromStdString(nmea_sentence("PRVLTAR,1,1,4,0,1.2,0.5,0.3,123.4,0.1,0.1,0.2,12") + "\r\n")));
  ASSERT_TRUE(waitUntil([&] { return second->valueTexts().last() == "123.4°"; }))
      << second->valueTexts().last().toStdString();
  EXPECT_EQ(second->angles().headingAngle, -123);
  EXPECT_TRUE(saveScreen(second, QStringLiteral("dashboard-second-antenna")));
  EXPECT_TRUE(waitUntil([&] { return second->valueTexts().last() == "0.0°"; }));
  EXPECT_EQ(second->angles().headingAngle, 0);
}

}  // namespace
}  // namespace dv::test

// The sky view and the signal level view inside the real main window: the 300 ms refresh hands them the
// window's epoch, read back from the store while a recording is replayed, and clearing all data empties them.
#include <QMdiSubWindow>

#include "lumo_rtk_signals.h"
#include "dispatch_fixture.h"
#include "screens.h"
#include "sim_receiver.h"
#include "view_readings.h"
#include "view_tables.h"

namespace dv::test {
namespace {

constexpr int kViewWidth = 1000, kSkyHeight = 330, kSignalHeight = 390;

class SatelliteViewsTest : public DispatchTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    // The layout leaves the views where the test shows them.
    setting(QStringLiteral("Geometry/non-goal"), true);
    openWindow({});
  }
};

TEST_F(SatelliteViewsTest, TheRefreshShowsTheReplayedCapturesSatellites) {
  window->resize(kViewWidth + 40, kSkyHeight + kSignalHeight + 200);
  auto* sky = shown<SkyViewWidget>("actionSky_Map");
  auto* signal = shown<SignalLevelMainWindowClass>("actionGNSS_signal");
  ASSERT_NE(sky, nullptr);
  ASSERT_NE(signal, nullptr);
  sky->parentWidget()->setGeometry(0, 0, kViewWidth, kSkyHeight);
  signal->parentWidget()->setGeometry(0, kSkyHeight, kViewWidth, kSignalHeight);

  const QByteArray capture = SimReceiver::played(QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log"));
  const QList<nmea_s> read = readBackOf(capture);
  ASSERT_EQ(read.size(), kCaptureEpochs);
  ASSERT_EQ(epochKeys(read), epochKeys(epochsOf(capture)));

  // The epoch the refresh hands over: the newest read back.
  const QVector<sig_satinfo_s> satellites = window->latestEpoch().sat_tables[0];
  QMap<int, QString> counts;
  const std::vector<view_test::Plotted> plot = view_test::expectedPlot(satellites, &counts);
  QMap<int, view_test::Chart> charts;
  const view_test::BarTexts bars = view_test::expectedBars(satellites, &charts);
  ASSERT_FALSE(plot.empty());
  // Positions alone can match an older epoch of the replay: the levels must be the newest epoch's too.
  const auto levelsShown = [&] {
    for (int index = 0; index < SignalLevelMainWindowClass::kChartCount; ++index) {
      if (view_test::chartOf(*signal, index).levels != charts.value(index).levels) return false;
    }
    return true;
  };
  ASSERT_TRUE(waitUntil([&] {
    return view_test::plottedOf(*sky) == plot && view_test::barsOf(*signal) == bars && levelsShown();
  })) << view_test::barsOf(*signal);
  EXPECT_EQ(view_test::countsOf(*sky), counts);
  view_test::expectChartsShow(*signal, charts);
  QTest::qWait(MainWindow::kRefreshMs);  // one more refresh
  EXPECT_TRUE(saveScreen(window.get(), QStringLiteral("main-window-sky-signal")));

  // Clearing all data empties both views even though the refresh goes on.
  window->clearAllData();
  EXPECT_TRUE(view_test::plottedOf(*sky).empty());
  EXPECT_TRUE(view_test::shownForms(*signal).isEmpty());
  for (const QString& count : view_test::countsOf(*sky)) EXPECT_EQ(count, " 0");
  QTest::qWait(2 * MainWindow::kRefreshMs);
  EXPECT_TRUE(view_test::plottedOf(*sky).empty());
  EXPECT_TRUE(view_test::shownForms(*signal).isEmpty());
}

// One signal of one satellite as the RTCM decoder holds it: SNR in thousandths of a dB-Hz.
LUMO_OBS_DATA_S observed(int system, int prn, const char* code, int snr) {
  constexpr int kSnrScale = 1000;
  LUMO_OBS_DATA_S obs{};
  obs.sat = static_cast<uint8_t>(LUMO_satno(system, prn));
  obs.code[0] = LUMO_obs2code(code);
  obs.SNR[0] = static_cast<uint16_t>(snr * kSnrScale);
  return obs;
}

// Signal keys of epochs built from RTCM observations are MSM signal indexes; each antenna feeds its own views.
TEST_F(SatelliteViewsTest, AnEpochFromRtcmObservationsShowsTheMsmLabels) {
  auto* signal = shown<SignalLevelMainWindowClass>("actionGNSS_signal");
  ASSERT_NE(signal, nullptr);
  SkyViewWidget* secondSky = nullptr;
  for (SkyViewWidget* sky : window->findChildren<SkyViewWidget*>()) {
    if (sky->windowTitle() == "Sky View 2") secondSky = sky;
  }
  ASSERT_NE(secondSky, nullptr);

  const LUMO_OBS_DATA_S observations[] = {
      observed(LUMO_SYS_GPS, 5, "1C", 44), observed(LUMO_SYS_GPS, 6, "2S", 40), observed(LUMO_SYS_GAL, 11, "5I", 39),
      observed(LUMO_SYS_BDS, 20, "7D", 35), observed(LUMO_SYS_SBS, 120, "5Q", 30),
  };
  nmea_s epoch;
  epoch.sat_tables[0] = Q_RTCM3::obsToSatellites(observations, static_cast<int>(std::size(observations)));
  epoch.sat_tables[1] = view_test::table({{4, 70, 1, 20, 300, 35}});
  const auto bandsAndCodes = [&] {
    QStringList texts;
    for (SignalForm* form : view_test::shownForms(*signal)) {
      form->grab();  // band and code follow a bar when it is painted
      texts << view_test::labelOf(form, "BAND_Label")->text() + " " + view_test::labelOf(form, "Code_Label")->text();
    }
    return texts;
  };
  epoch.nmea_source = nmea_s::source_rtcm;
  window->updateViews(epoch);
  EXPECT_EQ(bandsAndCodes(), (QStringList{"L1 C/A", "L2 L2C(M)", "E5a I", "B2b I", "L5 Q"}));
  EXPECT_EQ(view_test::chartOf(*signal, 2).bands, QStringList{"E5a"});  // Galileo
  EXPECT_EQ(view_test::plottedOf(*secondSky), (std::vector<view_test::Plotted>{{4, 70, 300, 20}}));
  // The same keys read as NMEA signal ids.
  epoch.nmea_source = nmea_s::source_nmea;
  window->updateViews(epoch);
  EXPECT_EQ(bandsAndCodes(), (QStringList{"L1 C/A", "14 14", "- -", "- -", "- -"}));
}

}  // namespace
}  // namespace dv::test

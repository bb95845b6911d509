// The real main window connected to the simulated receiver playing a moving RTK track, with the online map
// shown: the refresh sends a marker for each newest fix that moved beyond the threshold, the page holds them,
// and a new connection empties the page without a marker at (0°, 0°). At one epoch a second the page draws
// only when the track moves.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>

#include "connection_fixture.h"
#include "one_hertz_track.h"
#include "sim_receiver.h"
#include "web_map_support.h"

namespace dv::test {
namespace {

const QString kModel = QStringLiteral("HX8T(AA)");
constexpr int kPlayMs = 120000;
constexpr int kMapWidth = 600, kMapHeight = 310;

struct Marker {
  double longitude, latitude;
};

// The markers of the scripts after the last removal.
QList<Marker> markersSinceClear(const QStringList& scripts) {
  static const QRegularExpression pattern(QStringLiteral("^addmarker\\((-?\\d+\\.\\d{8}),(-?\\d+\\.\\d{8})\\)$"));
  QList<Marker> markers;
  for (const QString& script : scripts) {
    if (script == QLatin1String("remove_overlay()")) {
      markers.clear();
      continue;
    }
    const QRegularExpressionMatch match = pattern.match(script);
    EXPECT_TRUE(match.hasMatch()) << script.toStdString();
    markers.append({match.captured(1).toDouble(), match.captured(2).toDouble()});
  }
  return markers;
}

class OnlineMapTrack : public ConnectionTest {
 protected:
  // The window listing `port`, with its map view shown at a small size and the street map page ready for markers.
  bool openWindowWithMap(const QString& port) {
    openWindow(onePort(port));
    action("actionOnlineMap")->trigger();
    auto* map = window->findChild<MapWebViewWindow*>();
    if (map == nullptr || !map->isVisible()) return false;
    map->parentWidget()->setGeometry(0, 0, kMapWidth, kMapHeight);
    map->loadMap(MapWebViewWindow::kOpenStreetMap);
    return offlinePageReady(driver.view());
  }

  RequestList requests;
  KeptDriver driver;
};

TEST_F(OnlineMapTrack, TheRefreshDrawsEachMoveOfTheLiveTrackAndANewConnectionEmptiesThePage) {
  const QString recording = QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/nmea-rtk.log");
  const QByteArray played = SimReceiver::played(recording);
  // The recording spans minutes: it is played as fast as the window reads, so the refresh sees some of its
  // fixes. An epoch is complete when the next begins: the last but one is the last the window can have.
  const int lastButOne = played.lastIndexOf("GGA,", played.lastIndexOf("GGA,") - 1) + 4;
  const QByteArray lastTime = played.mid(lastButOne, 9);  // hhmmss.ss
  const QTime last(lastTime.left(2).toInt(), lastTime.mid(2, 2).toInt(), lastTime.mid(4, 2).toInt(),
                   qRound(lastTime.mid(6).toDouble() * 1000));
  SimReceiver receiver(recording, {"--fast"});
  ASSERT_FALSE(receiver.portName.isEmpty());
  ASSERT_TRUE(openWindowWithMap(receiver.portName));

  connectWith(kModel);
  ASSERT_TRUE(waitUntil([&] { return window->latestEpoch().utc_time >= last; }, kPlayMs))
      << lastTime.constData() << " " << window->latestEpoch().utc_time.toString().toStdString();
  // The newest fix is the last marker, unless it stood within the threshold of it. Only the refresh hands it
  // over, which a busy machine may run several periods late.
  const nmea_s& newest = window->latestEpoch();
  const auto withinThreshold = [&](const Marker& marker) {
    return std::fabs(marker.latitude - newest.latitude.value) < MapWebViewWindow::kMarkerThresholdDegrees &&
           std::fabs(marker.longitude - newest.longitude.value) < MapWebViewWindow::kMarkerThresholdDegrees;
  };
  QList<Marker> markers;
  ASSERT_TRUE(waitUntil([&] {
    markers = markersSinceClear(driver.scripts());
    return !markers.isEmpty() && withinThreshold(markers.last());
  })) << markers.size() << " markers, newest fix " << newest.latitude.value << " " << newest.longitude.value;
  for (int i = 0; i < markers.size(); ++i) {
    EXPECT_FALSE(markers[i].longitude == 0 && markers[i].latitude == 0);
    if (i == 0) continue;
    const bool moved = std::fabs(markers[i].latitude - markers[i - 1].latitude) >= MapWebViewWindow::kMarkerThresholdDegrees ||
                       std::fabs(markers[i].longitude - markers[i - 1].longitude) >= MapWebViewWindow::kMarkerThresholdDegrees;
    EXPECT_TRUE(moved) << i;
  }
  ASSERT_TRUE(waitUntil([&] { return trackState(driver.view()).count == markers.size(); }, kPageMs))
      << trackState(driver.view()).count << " of " << markers.size();
  const TrackState page = trackState(driver.view());
  EXPECT_DOUBLE_EQ(page.longitude, markers.last().longitude);
  EXPECT_DOUBLE_EQ(page.latitude, markers.last().latitude);

  // A new connection clears all data: the page empties, and the cleared epoch puts nothing at (0°, 0°).
  action("actionConnect")->setChecked(false);
  SimReceiver silent(writeFile(QStringLiteral("silent.log"), {}));
  ASSERT_FALSE(silent.portName.isEmpty());
  listPorts(onePort(silent.portName));
  const int scriptsBefore = driver.scripts().size();
  connectWith(kModel);
  ASSERT_TRUE(waitUntil([&] { return driver.scripts().size() > scriptsBefore; }));
  EXPECT_EQ(driver.scripts().at(scriptsBefore), QStringLiteral("remove_overlay()"));
  QTest::qWait(3 * MainWindow::kRefreshMs);  // a marker the refresh sent would be here by now
  const QStringList after = driver.scripts().mid(scriptsBefore);
  for (const QString& script : after) {
    EXPECT_EQ(script, QStringLiteral("remove_overlay()")) << after.join(' ').toStdString();
  }
  EXPECT_TRUE(waitUntil([&] { return trackState(driver.view()).count == 0; }, kPageMs));
}

// A receiver that stands still for some epochs, then drives, one epoch a second at the most. Standing, nothing
// reaches the page after the first marker and the page draws nothing of its own accord; driving, each marker draws
// its own mark and, as the view follows it, at most one redraw. Every count is bounded by what arrived, not by
// time. The test plays the receiver and sends each move only once the page holds the one before: on a loaded
// machine a late refresh would otherwise hand over two moves as one marker, whatever the page does.
TEST_F(OnlineMapTrack, AtOneEpochASecondThePageDrawsOnlyWhenTheTrackMoves) {
  constexpr int kStanding = 6, kDriving = 4;
  constexpr int kEpochMs = 1000;
  // An epoch is complete only when another begins: the last one's marker is never sent.
  constexpr int kMarkers = 1 + kDriving - 1;
  // Drawings a marker may cost: its own mark and the redraw of the view centred on it.
  constexpr int kDrawsPerMarker = 2;
  const QList<QByteArray> epochs = oneHertzTrack(kStanding, kDriving);
  PseudoTerminal module;
  ASSERT_TRUE(openWindowWithMap(module.path));
  // The markers the page holds and its drawings so far, read together.
  struct Drawn {
    int markers = 0;
    int draws = 0;
  };
  const auto drawn = [&] {
    const QVariantMap state = evaluate(driver.view(), QStringLiteral("track.state()")).toMap();
    return Drawn{state.value("count").toInt(), state.value("draws").toInt()};
  };

  connectWith(kModel);
  const auto play = [&](int epoch) {
    QTest::qWait(kEpochMs);
    return module.send(epochs.at(epoch));
  };
  // The standing epochs, the last of them ended by the first move.
  for (int epoch = 0; epoch <= kStanding; ++epoch) ASSERT_TRUE(play(epoch));
  Drawn first;
  ASSERT_TRUE(waitUntil([&] { return (first = drawn()).markers == 1; }, kPlayMs));
  // From the first marker on: what it may still draw (the view centred on it), then each later marker's draws.
  const auto drawsAllowed = [&](const Drawn& now) { return first.draws + 1 + (now.markers - 1) * kDrawsPerMarker; };
  // Each further epoch ends a move, which becomes the next marker. The second marker is the first move: the
  // standing epochs before it drew nothing.
  for (int epoch = kStanding + 1; epoch < epochs.size(); ++epoch) {
    ASSERT_TRUE(play(epoch));
    const int markers = epoch - kStanding + 1;
    Drawn now;
    ASSERT_TRUE(waitUntil([&] { return (now = drawn()).markers == markers; }, kPlayMs)) << now.markers;
    EXPECT_LE(now.draws, drawsAllowed(now)) << now.markers;
  }
  EXPECT_EQ(markersSinceClear(driver.scripts()).size(), kMarkers);
}

}  // namespace
}  // namespace dv::test

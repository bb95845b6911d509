// The online map view with its real pages in the web engine. Nothing leaves the machine: the pages find no
// tile server and no map service, so they draw their grid; with the test's own tile server they show tiles.
#include <gtest/gtest.h>

#include <QQuickWidget>
#include <QSettings>

#include "dv_global.h"
#include "screens.h"
#include "web_map_support.h"
#include "working_folder.h"
#include "wait_bound.h"

namespace dv::test {
namespace {

constexpr int kViewWidth = 600, kViewHeight = 310;
constexpr int kLayoutOneWidth = 487, kLayoutOneHeight = 360;  // the map's size in Layout 1 on the common screen
constexpr int kTrackPoints = 40;
constexpr double kStartLongitude = 117.1152, kStartLatitude = 31.822213;
constexpr double kStepDegrees = 0.0001;
const char* const kPageReady = "typeof addmarker === 'function' && typeof track === 'object'";
const char* const kKey = "0123456789abcdefABCDEF";

class OnlineMapPage : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.entered());
    QSettings(dv_global::instance()->configPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("TianDiMapKey"), QLatin1String(kKey));
    map = std::make_unique<MapWebViewWindow>();
    map->resize(kViewWidth, kViewHeight);
    map->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(map.get(), dravo_test::kWaitMs));
  }
  void TearDown() override { map.reset(); }
  QWebEngineView* view() const { return driver.view(); }
  bool load(int type) {
    map->loadMap(type);
    return pageReaches(view(), QLatin1String(kPageReady));
  }
  // A track heading north-east from the page's start, one step beyond the threshold each.
  void addTrack() {
    for (int i = 0; i < kTrackPoints; ++i) {
      map->addMarker(kStartLatitude + i * kStepDegrees, kStartLongitude + i * kStepDegrees);
    }
  }
  bool trackShown(int count) {
    return waitUntil([&] { return trackState(view()).count == count; }, kPageMs);
  }
  QString notice() const {
    return evaluate(view(), QStringLiteral("document.getElementById('notice').style.display === 'block' ? "
                                           "document.getElementById('notice').textContent : ''"))
        .toString();
  }
  // Whether the grid has labels on both axes, none lies under what the page lays over the map (its notice, its
  // controls, the map library's zoom buttons) and none runs into another.
  bool labelsClear() const {
    return evaluate(view(), QStringLiteral(R"((function () {
      var labels = track.state().labels;
      var covers = Array.from(document.querySelectorAll('#notice, #controls, .olControlZoom'))
          .map(function (element) { return element.getBoundingClientRect(); })
          .filter(function (box) { return box.width > 0 && box.height > 0; });
      function apart(a, b) { return a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top; }
      function clear(label, i) {
        return covers.every(function (c) { return apart(label, c); }) &&
               labels.every(function (other, j) { return i === j || apart(label, other); });
      }
      return labels.some(function (l) { return l.axis === 'lon'; }) && labels.some(function (l) { return l.axis === 'lat'; }) &&
             labels.every(clear);
    })())"))
        .toBool();
  }
  // Those of the page shown: a page of an earlier test may still be asking for tiles as it goes.
  QList<PageRequest> remoteRequests() const {
    QList<PageRequest> remote;
    for (const PageRequest& request : requests.requests()) {
      if (request.page == view()->url() && request.url.scheme() != QLatin1String("qrc") &&
          request.url.scheme() != QLatin1String("file")) {
        remote << request;
      }
    }
    return remote;
  }
  // The share of sampled points of the view's picture that show the colour.
  double shareOf(QRgb colour) const {
    const QImage picture = map->grab().toImage();
    int samples = 0, matching = 0;
    for (int y = 5; y < picture.height(); y += 10) {
      for (int x = 5; x < picture.width(); x += 10, ++samples) {
        if ((picture.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) ++matching;
      }
    }
    return samples ? static_cast<double>(matching) / samples : 0;
  }

  WorkingFolder folder;
  RequestList requests;
  KeptDriver driver;
  std::unique_ptr<MapWebViewWindow> map;
};

TEST_F(OnlineMapPage, WithoutTilesTheStreetMapShowsTheTrackOnAGridAndLoadsNoRemoteScript) {
  ASSERT_TRUE(load(MapWebViewWindow::kOpenStreetMap));
  ASSERT_TRUE(pageReaches(view(), QStringLiteral("track.state().grid")));
  EXPECT_EQ(notice(), QStringLiteral("Map tiles unavailable: no connection to tile.openstreetmap.org. Showing a grid."));
  addTrack();
  ASSERT_TRUE(trackShown(kTrackPoints));
  const TrackState state = trackState(view());
  EXPECT_NEAR(state.longitude, kStartLongitude + (kTrackPoints - 1) * kStepDegrees, 1e-9);
  EXPECT_NEAR(state.latitude, kStartLatitude + (kTrackPoints - 1) * kStepDegrees, 1e-9);
  ASSERT_TRUE(framesDrawn(view()));  // the centring follows on the next frame
  EXPECT_TRUE(labelsClear());
  // Tiles that failed are not drawn.
  EXPECT_TRUE(evaluate(view(), QStringLiteral("var failed = document.querySelectorAll('img.olImageLoadError'); "
                                              "failed.length > 0 && Array.from(failed).every(function (tile) { "
                                              "return getComputedStyle(tile).display === 'none'; })"))
                  .toBool());
  EXPECT_TRUE(saveScreen(map.get(), QStringLiteral("online_map_offline_track")));
  // In the smaller view of Layout 1 the grid's lines lie closer together than its labels are long.
  const double redraws = evaluate(view(), QStringLiteral("track.state().redraws")).toDouble();
  map->resize(kLayoutOneWidth, kLayoutOneHeight);
  EXPECT_TRUE(waitUntil(
      [&] { return evaluate(view(), QStringLiteral("track.state().redraws")).toDouble() > redraws && labelsClear(); },
      kPageMs));
  QTest::qWait(200);  // the view shows the page's new frame a little later
  EXPECT_TRUE(saveScreen(map.get(), QStringLiteral("online_map_offline_track_layout_1")));

  map->removeOverlay();
  EXPECT_TRUE(trackShown(0));
  // Only map tiles, only over https; the map library comes with the program.
  const QList<PageRequest> remote = remoteRequests();
  EXPECT_FALSE(remote.isEmpty());
  for (const PageRequest& request : remote) {
    EXPECT_EQ(request.url.scheme(), QLatin1String("https")) << request.url.toString().toStdString();
    EXPECT_EQ(request.url.host(), QLatin1String("tile.openstreetmap.org")) << request.url.toString().toStdString();
    EXPECT_NE(request.type, QWebEngineUrlRequestInfo::ResourceTypeScript);
  }
}

TEST_F(OnlineMapPage, WithoutTheServiceScriptTheTianDiTuPageShowsTheTrackOnAGrid) {
  ASSERT_TRUE(load(MapWebViewWindow::kTianDiTu));
  EXPECT_TRUE(trackState(view()).grid);
  EXPECT_TRUE(notice().startsWith(QStringLiteral("Map unavailable: the TianDiTu script could not be loaded")));
  const QList<PageRequest> remote = remoteRequests();
  ASSERT_EQ(remote.size(), 1);
  EXPECT_EQ(remote.first().url, QUrl(QStringLiteral("https://api.tianditu.gov.cn/api?v=4.0&tk=") + kKey));
  EXPECT_EQ(remote.first().type, QWebEngineUrlRequestInfo::ResourceTypeScript);
  addTrack();
  EXPECT_TRUE(trackShown(kTrackPoints));
  EXPECT_TRUE(waitUntil([&] { return labelsClear(); }, kPageMs));
  EXPECT_TRUE(saveScreen(map.get(), QStringLiteral("online_map_tianditu_offline_track")));
  map->removeOverlay();
  EXPECT_TRUE(trackShown(0));
}

TEST_F(OnlineMapPage, WithALocalTileServerTheTilesShowAndNoNoticeDoes) {
  TileServer tiles;
  requests.setTileServer(tiles.url());
  ASSERT_TRUE(load(MapWebViewWindow::kOpenStreetMap));
  ASSERT_TRUE(pageReaches(view(), QStringLiteral("Array.from(document.querySelectorAll('img.olTileImage'))"
                                                 ".filter(i => i.complete && i.naturalWidth > 0).length >= 4")));
  addTrack();
  ASSERT_TRUE(trackShown(kTrackPoints));
  // Tiles cover most of the view once it has been drawn with them.
  EXPECT_TRUE(waitUntil([&] { return shareOf(TileServer::kTileColour) > 0.5; }, kPageMs))
      << shareOf(TileServer::kTileColour);
  EXPECT_GT(tiles.served(), 0);
  EXPECT_EQ(notice(), QString());
  EXPECT_FALSE(trackState(view()).grid);
  EXPECT_TRUE(saveScreen(map.get(), QStringLiteral("online_map_local_tiles")));
}

// The program's own way to the engine: without a driver of the test's, a map window on a display has no web view
// until it is first shown; then it opens the web module beside the program, shows its page in the engine's view,
// and the track sent while it was hidden is on the page. The page is drawn in software and painted as every other
// widget of the window: a web view drawn with OpenGL would make each repaint of the window, of any widget in it,
// a composition of the whole window in OpenGL.
TEST(OnlineMapModule, AMapWindowMakesItsPageThroughTheWebModuleWhenFirstShownWithTheTrackSentBefore) {
  WorkingFolder folder;
  ASSERT_TRUE(folder.entered());
  MapWebViewWindow map;
  for (int i = 0; i < kTrackPoints; ++i) {
    map.addMarker(kStartLatitude + i * kStepDegrees, kStartLongitude + i * kStepDegrees);
  }
  EXPECT_EQ(map.findChild<QWebEngineView*>(), nullptr);
  map.resize(kViewWidth, kViewHeight);
  map.show();
  // The module's driver has started the engine, as in the program. The page asks for tiles only once its
  // scripts run, after this.
  RequestList requests;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&map, dravo_test::kWaitMs));
  auto* view = map.findChild<QWebEngineView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(pageReaches(view, QLatin1String(kPageReady)));
  EXPECT_TRUE(waitUntil([&] { return trackState(view).count == kTrackPoints; }, kPageMs))
      << trackState(view).count;
  auto* surface = view->findChild<QQuickWidget*>();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->quickWindow()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
}

}  // namespace
}  // namespace dv::test

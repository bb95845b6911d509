// The online map view with its real OpenStreetMap page, shown at 600 x 310 on the benchmarks' own virtual X
// server (nothing leaves the machine, so the page draws its grid). A day of 1 Hz fixes, each beyond the marker
// threshold, goes through addMarker: the GUI thread's cost per call, how long until the page holds them all,
// and, with the day held, what one more marker and a pan or zoom redraw cost inside the page.
#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app_bench_application.h"
#include "web_map_support.h"

namespace {

constexpr int kDayFixes = 86400;
constexpr int kRowFixes = 1000;  // a vehicle sweeping a district in rows
constexpr double kStepDegrees = 0.00006;
constexpr double kStartLongitude = 117.1152, kStartLatitude = 31.822213;
constexpr int kViewWidth = 600, kViewHeight = 310;
constexpr int kDayMs = 120000;
constexpr double kMicrosPerNano = 1e-3;

// The n-th fix of the day: rows east and west, one step north between rows.
std::pair<double, double> fix(int n) {
  const int row = n / kRowFixes, along = n % kRowFixes;
  const int east = row % 2 == 0 ? along : kRowFixes - 1 - along;
  return {kStartLatitude + row * kStepDegrees, kStartLongitude + east * kStepDegrees};
}

double pageNumber(QWebEngineView* view, const char* script) {
  return dv::test::evaluate(view, QLatin1String(script)).toDouble();
}

// Runs a page action that moves the map and returns the time (ms) of the redraw that follows on a frame.
double redrawAfter(QWebEngineView* view, const char* action) {
  const double before = pageNumber(view, "track.state().redraws");
  dv::test::evaluate(view, QStringLiteral("%1; 0").arg(QLatin1String(action)));
  if (!dv::test::waitUntil([&] { return pageNumber(view, "track.state().redraws") > before; }, kDayMs)) return -1;
  return pageNumber(view, "track.state().redrawMs");
}

void BM_MapDayOfFixes(benchmark::State& state) {
  startDisplayApplication();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    state.SkipWithError("no virtual X server to show the map on");
    return;
  }
  QTemporaryDir folder;
  const QString previous = enterBenchFolder(folder);
  dv::test::RequestList requests;
  dv::test::KeptDriver driver;
  double callMicros = 0, pageSeconds = 0, addMs = 0, panMs = 0, zoomMs = 0;
  for (auto _ : state) {
    MapWebViewWindow map;
    map.resize(kViewWidth, kViewHeight);
    map.show();
    map.loadMap(MapWebViewWindow::kOpenStreetMap);
    QWebEngineView* view = driver.view();
    if (!dv::test::offlinePageReady(view)) {
      state.SkipWithError("the page did not load");
      break;
    }
    QElapsedTimer clock;
    clock.start();
    qint64 guiNanos = 0;
    for (int n = 0; n < kDayFixes; ++n) {
      const auto [latitude, longitude] = fix(n);
      QElapsedTimer call;
      call.start();
      map.addMarker(latitude, longitude);
      guiNanos += call.nsecsElapsed();
      if (n % kRowFixes == 0) QCoreApplication::processEvents();
    }
    if (!dv::test::waitUntil([&] { return dv::test::trackState(view).count == kDayFixes; }, kDayMs)) {
      state.SkipWithError("the page did not take the day in time");
      break;
    }
    pageSeconds = clock.elapsed() / 1000.0;
    callMicros = guiNanos * kMicrosPerNano / kDayFixes;
    // One more marker, drawn alone; the centring on it is a pan of the whole day's track.
    dv::test::evaluate(view, QStringLiteral("document.getElementById('autoCenter').checked = false; 0"));
    const auto [latitude, longitude] = fix(kDayFixes / 2);
    dv::test::evaluate(view, QStringLiteral("addmarker(%1, %2); 0").arg(longitude + 0.001).arg(latitude));
    addMs = pageNumber(view, "track.state().addMs");
    panMs = redrawAfter(view, "map.pan(120, 80, {animate: false})");
    zoomMs = redrawAfter(view, "map.zoomOut()");
  }
  state.counters["gui_us_per_call"] = callMicros;
  state.counters["page_s_for_day"] = pageSeconds;
  state.counters["page_markers_per_s"] = pageSeconds > 0 ? kDayFixes / pageSeconds : 0;
  state.counters["one_more_marker_ms"] = addMs;
  state.counters["pan_redraw_ms"] = panMs;
  state.counters["zoom_redraw_ms"] = zoomMs;
  QDir::setCurrent(previous);
}
BENCHMARK(BM_MapDayOfFixes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

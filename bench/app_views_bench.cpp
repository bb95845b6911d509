// The live views' share of a refresh on the offscreen platform: updateSatellites and the repaint it causes.
// The sky view plots 100 satellites; the signal level view, horizontal tab shown, places 200 signals on its
// bars and rebuilds its seven charts, with texts that change from one refresh to the next as live data does.
// The signal view also reports its time split into placement, charts, and layout with paint.
#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include "app_bench_application.h"
#include "signal_level_main_window.h"
#include "sky_view_widget.h"

namespace {

constexpr int kSystems[] = {1, 4, 8, 32, 16, 64, 2};
constexpr int kSkySatellites = 100;
constexpr int kSignalSatellites = 100;
constexpr int kSignalsPerSatellite = 2;
constexpr int kSkyWidth = 492, kSkyHeight = 437;
constexpr int kSignalWidth = 1000, kSignalHeight = 390;
constexpr double kNanosPerMilli = 1e6;

// `satellites` satellites spread over the seven constellations, `signalsEach` signals each; `shift` moves
// every angle and level so that consecutive tables change every text.
QVector<sig_satinfo_s> satelliteTable(int satellites, int signalsEach, int shift) {
  QVector<sig_satinfo_s> table;
  for (const int system : kSystems) table.append(sig_satinfo_s{system, {}});
  for (int n = 0; n < satellites; ++n) {
    sig_satinfo_s& entry = table[n % table.size()];
    sat_entry_s& sat = entry.sats[n / table.size() + 1];
    sat.used = n % 3 != 0;
    for (int key = 1; key <= signalsEach; ++key) {
      satliteinfo_s& info = sat.sigs[key];
      info.elevation = {true, false, 5 + (n * 7 + shift) % 85};
      info.azimuth = {true, false, (n * 37 + shift) % 360};
      info.snr = {true, false, 20 + (n + key + shift) % 30};
    }
  }
  return table;
}

template <typename View>
void showView(View& view, int width, int height) {
  view.resize(width, height);
  view.show();
  QApplication::processEvents();
}

void BM_SkyViewRefresh(benchmark::State& state) {
  ensureApplication();
  SkyViewWidget view;
  showView(view, kSkyWidth, kSkyHeight);
  const QVector<sig_satinfo_s> tables[] = {satelliteTable(kSkySatellites, 1, 0), satelliteTable(kSkySatellites, 1, 1)};
  int turn = 0;
  for (auto _ : state) {
    view.updateSatellites(tables[turn++ % 2]);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_SkyViewRefresh)->Unit(benchmark::kMillisecond);

void BM_SignalViewRefresh(benchmark::State& state) {
  ensureApplication();
  SignalLevelMainWindowClass view;
  showView(view, kSignalWidth, kSignalHeight);
  const QVector<sig_satinfo_s> tables[] = {satelliteTable(kSignalSatellites, kSignalsPerSatellite, 0),
                                           satelliteTable(kSignalSatellites, kSignalsPerSatellite, 1)};
  int turn = 0;
  for (auto _ : state) {
    view.updateSatellites(tables[turn++ % 2], true);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_SignalViewRefresh)->Unit(benchmark::kMillisecond);

// The same refresh split in its parts. The charts are rebuilt a second time on their own to time them, so the
// run's own time is longer than the refresh; placement is the update's time less the charts'.
void BM_SignalViewRefreshParts(benchmark::State& state) {
  ensureApplication();
  SignalLevelMainWindowClass view;
  showView(view, kSignalWidth, kSignalHeight);
  const QVector<sig_satinfo_s> tables[] = {satelliteTable(kSignalSatellites, kSignalsPerSatellite, 0),
                                           satelliteTable(kSignalSatellites, kSignalsPerSatellite, 1)};
  int turn = 0;
  double update = 0, charts = 0, paint = 0;
  QElapsedTimer clock;
  for (auto _ : state) {
    clock.start();
    view.updateSatellites(tables[turn++ % 2], true);
    const qint64 updated = clock.nsecsElapsed();
    QApplication::processEvents();
    const qint64 painted = clock.nsecsElapsed();
    view.rebuildCharts();
    const qint64 rebuilt = clock.nsecsElapsed();
    update += updated;
    paint += painted - updated;
    charts += rebuilt - painted;
  }
  const double perIteration = static_cast<double>(state.iterations()) * kNanosPerMilli;
  state.counters["refresh_ms"] = (update + paint) / perIteration;
  state.counters["placement_ms"] = (update - charts) / perIteration;
  state.counters["charts_ms"] = charts / perIteration;
  state.counters["layout_paint_ms"] = paint / perIteration;
}
BENCHMARK(BM_SignalViewRefreshParts)->Unit(benchmark::kMillisecond);

}  // namespace

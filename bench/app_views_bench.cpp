// The live views' share of a refresh on the offscreen platform: updateSatellites and the repaint it causes.
// The sky view plots 100 satellites; the signal level view, horizontal tab shown, places 200 signals on its
// bars and rebuilds its seven charts, with texts that change from one refresh to the next as live data does.
// The signal view also reports its time split into placement, charts, and layout with paint.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <benchmark/benchmark.h>

#include "app_bench_application.h"
#include "signal_form.h"
#include "signal_level_main_window.h"
#include "sky_map.h"
#include "sky_view_widget.h"

namespace {

constexpr int kViewSystems[] = {1, 4, 8, 32, 16, 64, 2};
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
  for (const int system : kViewSystems) table.append(sig_satinfo_s{system, {}});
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

// Two tables that differ in every text, handed out in turn.
class AlternatingTables {
 public:
  AlternatingTables(int satellites, int signalsEach)
      : tables{satelliteTable(satellites, signalsEach, 0), satelliteTable(satellites, signalsEach, 1)} {}
  const QVector<sig_satinfo_s>& next() { return tables[turn++ % 2]; }

 private:
  QVector<sig_satinfo_s> tables[2];
  int turn = 0;
};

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
  AlternatingTables tables(kSkySatellites, 1);
  const SkyMap* map = view.findChild<SkyMap*>();
  for (auto _ : state) {
    view.updateSatellites(tables.next());
    QApplication::processEvents();
  }
  // The plot takes its radius when it paints: a run that painted nothing measured nothing.
  if (map->radius != skyRadius(map->width(), map->height())) state.SkipWithError("the sky plot was not painted");
}
BENCHMARK(BM_SkyViewRefresh)->Unit(benchmark::kMillisecond);

// The counters split the refresh: placement is the update's time less the charts', which are rebuilt once
// more on their own, outside the measured time, to be timed.
void BM_SignalViewRefresh(benchmark::State& state) {
  ensureApplication();
  SignalLevelMainWindowClass view;
  showView(view, kSignalWidth, kSignalHeight);
  AlternatingTables tables(kSignalSatellites, kSignalsPerSatellite);
  double update = 0, charts = 0, paint = 0;
  QElapsedTimer clock;
  for (auto _ : state) {
    clock.start();
    view.updateSatellites(tables.next(), true);
    const qint64 updated = clock.nsecsElapsed();
    QApplication::processEvents();
    paint += clock.nsecsElapsed() - updated;
    update += updated;
    state.PauseTiming();
    clock.start();
    view.rebuildCharts();
    charts += clock.nsecsElapsed();
    state.ResumeTiming();
  }
  // A bar takes its band text when it paints.
  const auto* firstBar = view.findChild<SignalForm*>();
  if (firstBar->findChild<QLabel*>(QStringLiteral("BAND_Label"))->text().trimmed().isEmpty()) {
    state.SkipWithError("the bars were not painted");
  }
  const double perIteration = static_cast<double>(state.iterations()) * kNanosPerMilli;
  state.counters["placement_ms"] = (update - charts) / perIteration;
  state.counters["charts_ms"] = charts / perIteration;
  state.counters["layout_paint_ms"] = paint / perIteration;
}
BENCHMARK(BM_SignalViewRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

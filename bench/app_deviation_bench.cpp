// The deviation view with a day of 1 Hz fixes (86,400) scattered a few metres about a static point, on the
// offscreen platform at the analysis layout's size: taking bursts of fixes as the store's read-back hands them
// over, and the one-second refresh (legend, replot with the CEP circles
// on in Average mode after a new fix), at the first zoom and zoomed in. Peak memory is reported as a counter.
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <benchmark/benchmark.h>

#include <cmath>

#include "app_bench_application.h"
#include "deviation_form.h"
#include "deviation_map.h"

namespace {

constexpr int kDay = 86400;
constexpr int kBurst = 3600;  // an hour of fixes per read-back burst
constexpr int kBurstRounds = 24;
constexpr int kWidth = 1915, kHeight = 439;
constexpr double kLatitude = 31.5, kLongitude = 121.25;
constexpr double kDegreesPerMetre = 1 / 111320.0;
constexpr double kZoomedHalfSpan = 0.5;  // metres either side of the centre

// Fix `i` of a static receiver: a few metres about the point, east offsets in no order.
nmea_s staticFix(int i) {
  const double east = 3 * std::sin(i * 12.9898) * std::cos(i * 0.37);
  const double north = 2 * std::cos(i * 78.233) * std::sin(i * 0.21);
  nmea_s epoch;
  epoch.gnss_quality = 1 + (i % 97 == 0 ? 3 : 0) + (i % 13 == 0 ? 1 : 0);
  epoch.latitude = {true, false, kLatitude + north * kDegreesPerMetre};
  epoch.longitude = {true, false, kLongitude + east * kDegreesPerMetre / std::cos(kLatitude * 3.14159265 / 180)};
  epoch.altitude = {true, false, 20 + std::sin(i * 0.01)};
  return epoch;
}

double peakMemoryMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
  constexpr double kKbPerMb = 1024;
  return match.hasMatch() ? match.captured(1).toDouble() / kKbPerMb : 0;
}

void showForm(Deviation_Form& form) {
  form.resize(kWidth, kHeight);
  form.show();
  QApplication::processEvents();
}

void holdADay(Deviation_Form& form) {
  for (int i = 0; i < kDay; ++i) form.addEpoch(staticFix(i));
  form.map()->replot();
}

void BM_DeviationAddEpochWithADayHeld(benchmark::State& state) {
  ensureApplication();
  Deviation_Form form;
  showForm(form);
  holdADay(form);
  int next = kDay;
  for (auto _ : state) {
    for (int i = 0; i < kBurst; ++i) form.addEpoch(staticFix(next++));
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
  state.counters["peak_MB"] = peakMemoryMb();
  if (form.map()->fixCount() != next) state.SkipWithError("fixes were lost");
}
BENCHMARK(BM_DeviationAddEpochWithADayHeld)->Unit(benchmark::kMillisecond)->Iterations(kBurstRounds);

// One refresh: a new fix, the legend, the queued replot; `cep` switches the circles on, `zoomed` shows a metre.
void refreshWithADay(benchmark::State& state, bool cep, bool zoomed) {
  ensureApplication();
  Deviation_Form form;
  showForm(form);
  holdADay(form);
  form.map()->SetCEPVisible(cep);
  if (zoomed) {
    form.map()->xAxis->setRange(-kZoomedHalfSpan, kZoomedHalfSpan);
    form.map()->yAxis->setRange(-kZoomedHalfSpan * kHeight / kWidth, kZoomedHalfSpan * kHeight / kWidth);
  }
  form.map()->replot();
  int replots = 0;
  QObject::connect(form.map(), &QCustomPlot::afterReplot, [&replots] { ++replots; });
  int next = kDay;
  for (auto _ : state) {
    if (cep) form.addEpoch(staticFix(next++));
    form.refresh();
    QApplication::processEvents();
  }
  state.counters["peak_MB"] = peakMemoryMb();
  if (cep && !form.map()->cepShown()) state.SkipWithError("no CEP was drawn");
  if (replots < state.iterations()) state.SkipWithError("a refresh did not replot");
}

void BM_DeviationRefreshCepAverage(benchmark::State& state) { refreshWithADay(state, true, false); }
void BM_DeviationRefreshCepAverageZoomed(benchmark::State& state) { refreshWithADay(state, true, true); }
void BM_DeviationReplotOnly(benchmark::State& state) { refreshWithADay(state, false, false); }
void BM_DeviationReplotOnlyZoomed(benchmark::State& state) { refreshWithADay(state, false, true); }
BENCHMARK(BM_DeviationRefreshCepAverage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviationRefreshCepAverageZoomed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviationReplotOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeviationReplotOnlyZoomed)->Unit(benchmark::kMillisecond);

}  // namespace

// Epochs into the DuckDB store: pushed into the ring, appended to both tables and flushed, as the database
// thread's tick does; 40 satellites an epoch.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "app_bench_application.h"
#include "database/qnmeaapi.h"
#include "dv_global.h"

namespace {

constexpr int kStoredSatellites = 40;
constexpr int kStoredSystems = 4;

nmea_s epochWith40Satellites() {
  nmea_s e;
  e.utc_time = QTime(12, 0, 0, 500);
  e.nmea_date = QDate(2024, 5, 1);
  e.status = true;
  e.gnss_quality = 1;
  e.fixmode = 3;
  for (auto* v : {&e.latitude, &e.longitude, &e.altitude, &e.speed, &e.cog, &e.pdop, &e.hdop, &e.vdop, &e.sep}) {
    *v = {true, true, 12.5};
  }
  const int systems[kStoredSystems] = {1, 4, 8, 32};
  for (int s = 0; s < kStoredSystems; ++s) {
    sig_satinfo_s entry{systems[s], {}};
    for (int sat = 1; sat <= kStoredSatellites / kStoredSystems; ++sat) {
      sat_entry_s& satellite = entry.sats[sat];
      satellite.used = sat % 2 == 0;
      satellite.sigs[1] = satliteinfo_s{{true, true, 45}, {true, true, 180}, {true, true, 38}};
    }
    e.sat_tables[0].append(entry);
  }
  return e;
}

void EpochsAppended(benchmark::State& state) {
  ensureApplication();
  QTemporaryDir folder;
  const QString path = folder.filePath("GNSS");
  dv_global::instance()->setDatabasePath(path);
  QNMEAAPI store;
  if (!store.open(path)) {
    state.SkipWithError("the database file could not be opened");
    return;
  }
  const nmea_s epoch = epochWith40Satellites();
  const auto batch = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    for (std::size_t i = 0; i < batch; ++i) store.push(epoch);
    store.writePending();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * batch));
  state.counters["dropped"] = static_cast<double>(store.ringDrops() + store.writeDrops());
  store.close();
}

// A tick's worth at 10 Hz and 20 Hz, and a full ring.
BENCHMARK(EpochsAppended)->ArgName("epochs_per_tick")->Arg(2)->Arg(4)->Arg(4096)->UseRealTime();

}  // namespace

// Epochs into the DuckDB store: pushed into the ring, appended to both tables and flushed, as the database
// thread's tick does; 40 satellites an epoch. Beside it, the floor the store is measured against: the same rows
// on the same schema and settings through two bare appenders, each value already in its column's type, one
// transaction holding the flush of both a tick.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdint>
#include <string>

#include "app_bench_application.h"
#include "database/nmea_tables.h"
#include "database/qduckdb.h"
#include "database/qnmeaapi.h"
#include "dv_global.h"

namespace {

constexpr int kStoredSatellites = 40;
constexpr int kStoredSystems = 4;
constexpr int kStoredSystemIds[kStoredSystems] = {1, 4, 8, 32};
constexpr double kStoredMeasure = 12.5;
constexpr int kSignal = 1, kElevation = 45, kAzimuth = 180, kSnr = 38;
constexpr int kFixQuality = 1, kFixMode = 3;

nmea_s epochWith40Satellites() {
  nmea_s e;
  e.utc_time = QTime(12, 0, 0, 500);
  e.nmea_date = QDate(2024, 5, 1);
  e.status = true;
  e.gnss_quality = kFixQuality;
  e.fixmode = kFixMode;
  for (auto* v : {&e.latitude, &e.longitude, &e.altitude, &e.speed, &e.cog, &e.pdop, &e.hdop, &e.vdop, &e.sep}) {
    *v = {true, true, kStoredMeasure};
  }
  for (int s = 0; s < kStoredSystems; ++s) {
    sig_satinfo_s entry{kStoredSystemIds[s], {}};
    for (int sat = 1; sat <= kStoredSatellites / kStoredSystems; ++sat) {
      sat_entry_s& satellite = entry.sats[sat];
      satellite.used = sat % 2 == 0;
      satellite.sigs[kSignal] = satliteinfo_s{{true, true, kElevation}, {true, true, kAzimuth}, {true, true, kSnr}};
    }
    e.sat_tables[0].append(entry);
  }
  return e;
}

// The configured database file, in `folder`: closing deletes it.
QString databaseIn(const QTemporaryDir& folder) {
  ensureApplication();
  const QString path = folder.filePath("GNSS");
  dv_global::instance()->setDatabasePath(path);
  return path;
}

void EpochsAppended(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = databaseIn(folder);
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

// The rows of epochWith40Satellites() as the tables hold them: "hhmmss.zzz", yyyyMMdd, NULL where the epoch has
// no value.
const std::string kTimeText = "120000.500";
constexpr std::int32_t kDateNumber = 20240501;
constexpr std::int32_t kUnset = -1;
constexpr int kRunCounters = 4, kFirstFixInstants = 3;

void appendEpochRow(duckdb::Appender& appender, std::int64_t rowId) {
  appender.BeginRow();
  appender.Append<std::int64_t>(rowId);
  appender.Append(kTimeText.data(), static_cast<std::uint32_t>(kTimeText.size()));
  // status, nmea_source, current_sentence, head_sentence, fixmode, nav_status, gnss_quality
  for (const std::int32_t value : {1, 0, kUnset, kUnset, kFixMode, kUnset, kFixQuality}) {
    appender.Append<std::int32_t>(value);
  }
  // latitude, longitude, altitude, speed, cog, mag, pdop, hdop, vdop, sep, diffage
  for (const bool set : {true, true, true, true, true, false, true, true, true, true, false}) {
    if (set) {
      appender.Append<double>(kStoredMeasure);
    } else {
      appender.Append(nullptr);
    }
  }
  appender.Append(nullptr);  // diffid
  appender.Append<std::int32_t>(kDateNumber);
  for (int counter = 0; counter < kRunCounters; ++counter) appender.Append<std::uint32_t>(0);
  for (int instant = 0; instant < kFirstFixInstants; ++instant) appender.Append(nullptr);  // no fix yet
  appender.Append<std::uint32_t>(0);
  appender.EndRow();
}

void appendSatelliteRows(duckdb::Appender& appender, std::int64_t epochRowId, std::int64_t& rowId) {
  for (const int system : kStoredSystemIds) {
    for (int sat = 1; sat <= kStoredSatellites / kStoredSystems; ++sat) {
      appender.BeginRow();
      appender.Append<std::int64_t>(++rowId);
      appender.Append<std::int32_t>(0);  // antenna
      appender.Append<std::int64_t>(epochRowId);
      appender.Append<std::int32_t>(system);
      appender.Append<std::int32_t>(sat);
      appender.Append<std::int32_t>(kSignal);
      appender.Append<std::int32_t>(sat % 2 == 0 ? 1 : 0);
      appender.Append<std::int32_t>(kElevation);
      appender.Append<std::int32_t>(kAzimuth);
      appender.Append<std::int32_t>(kSnr);
      appender.EndRow();
    }
  }
}

void EpochsAppendedByBareAppenders(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = databaseIn(folder);
  QDuckDB db(path);
  if (!db.open(path) || !db.query(nmea_tables::kCreateNmea) || !db.query(nmea_tables::kCreateSatInfo)) {
    state.SkipWithError("the database file could not be opened");
    return;
  }
  const auto epochs = db.appender(nmea_tables::kNmeaTable);
  const auto satellites = db.appender(nmea_tables::kSatInfoTable);
  const auto batch = static_cast<std::size_t>(state.range(0));
  std::int64_t epochRowId = 0, satelliteRowId = 0;
  for (auto _ : state) {
    db.beginTransaction();
    for (std::size_t i = 0; i < batch; ++i) {
      appendEpochRow(*epochs, ++epochRowId);
      appendSatelliteRows(*satellites, epochRowId, satelliteRowId);
    }
    epochs->Flush();
    satellites->Flush();
    db.commit();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * batch));
  epochs->Close();
  satellites->Close();
  db.close();
}

// Each table's cost grows with its rows, so the store and its floor write the same number of ticks: a tick's
// worth at 10 Hz and 20 Hz, and a full ring.
void smallTicks(benchmark::internal::Benchmark* benchmark) {
  constexpr int kTicks = 100;
  benchmark->ArgName("epochs_per_tick")->Arg(2)->Arg(4)->Iterations(kTicks)->UseRealTime();
}

void fullRings(benchmark::internal::Benchmark* benchmark) {
  constexpr int kTicks = 8;
  benchmark->ArgName("epochs_per_tick")->Arg(static_cast<int>(QNMEAAPI::kRingCapacity));
  benchmark->Iterations(kTicks)->UseRealTime();
}

BENCHMARK(EpochsAppended)->Apply(smallTicks);
BENCHMARK(EpochsAppendedByBareAppenders)->Apply(smallTicks);
BENCHMARK(EpochsAppended)->Apply(fullRings);
BENCHMARK(EpochsAppendedByBareAppenders)->Apply(fullRings);

}  // namespace

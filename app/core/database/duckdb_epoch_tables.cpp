// The store's module: the epoch tables on DuckDB, and the entry the program opens them by.
#include "duckdb_epoch_tables.h"

#include <optional>
#include <string_view>

#include "nmea_tables.h"

namespace {

template <typename T>
std::optional<T> nullable(const valid_value_s<T>& value) {
  return value.valid ? std::optional<T>(value.value) : std::nullopt;
}

// Integer columns hold 32 bits; the record keeps 64.
std::optional<ColumnValue<std::int32_t, qint64>> nullableInteger(const valid_value_s<qint64>& value) {
  return asColumn<std::int32_t>(nullable(value));
}

std::optional<ColumnValue<std::uint64_t, qint64>> msSinceEpoch(const QDateTime& time) {
  return time.isValid() ? std::optional(asColumn<std::uint64_t>(time.toMSecsSinceEpoch())) : std::nullopt;
}

std::optional<std::int32_t> dateNumber(const QDate& date) {
  constexpr int kYearScale = 10000, kMonthScale = 100;  // yyyyMMdd
  int year = 0, month = 0, day = 0;
  date.getDate(&year, &month, &day);
  return date.isValid() ? std::optional<std::int32_t>(year * kYearScale + month * kMonthScale + day) : std::nullopt;
}

// `count` decimal digits of `value`, leading zeros kept, ending before `end`.
void writeDigits(char* end, int value, int count) {
  constexpr int kBase = 10;
  for (; count > 0; --count, value /= kBase) *--end = static_cast<char>('0' + value % kBase);
}

// "hhmmss.zzz"
std::string_view timeText(const QTime& time, char (&text)[nmea_tables::kTimeTextLength]) {
  constexpr int kFieldDigits = 2, kMsDigits = 3, kPointAt = 3 * kFieldDigits;
  constexpr int kMsPerSecond = 1000, kSecondsPerMinute = 60, kSecondsPerHour = 3600;
  const int ms = time.msecsSinceStartOfDay();
  const int seconds = ms / kMsPerSecond;
  writeDigits(text + kFieldDigits, seconds / kSecondsPerHour, kFieldDigits);
  writeDigits(text + 2 * kFieldDigits, seconds / kSecondsPerMinute % kSecondsPerMinute, kFieldDigits);
  writeDigits(text + kPointAt, seconds % kSecondsPerMinute, kFieldDigits);
  text[kPointAt] = '.';
  writeDigits(text + nmea_tables::kTimeTextLength, ms % kMsPerSecond, kMsDigits);
  return std::string_view(text, nmea_tables::kTimeTextLength);
}

}  // namespace

DuckDBEpochTables::DuckDBEpochTables(const QString& configuredDatabase)
    : db(std::make_unique<QDuckDB>(configuredDatabase)) {}

bool DuckDBEpochTables::open(const QString& path, const DatabaseSettings& settings) {
  satRowId = 0;
  return db->open(path, settings);
}

bool DuckDBEpochTables::createTables() {
  // A table that exists already is reported by query; the appender then goes to the existing table.
  db->query(nmea_tables::kCreateNmea);
  db->query(nmea_tables::kCreateSatInfo);
  return createAppenders();
}

bool DuckDBEpochTables::createAppenders() {
  nmeaAppender = db->appender(nmea_tables::kNmeaTable);
  satAppender = db->appender(nmea_tables::kSatInfoTable);
  return nmeaAppender && satAppender;
}

void DuckDBEpochTables::close() {
  satRows.discard();  // rows of a tick that never reached its commit
  closeAppender(nmeaAppender);
  closeAppender(satAppender);
  db->close();
}

void DuckDBEpochTables::closeAppender(std::shared_ptr<duckdb::Appender>& appender) {
  if (!appender) return;
  db->guarded([&appender] { appender->Close(); });
  appender.reset();
}

bool DuckDBEpochTables::beginBatch() {
  return ((nmeaAppender && satAppender) || createAppenders()) && db->beginTransaction();
}

bool DuckDBEpochTables::append(quint64 rowId, const nmea_s& epoch) {
  return db->guarded([&] {
    if (appendEpoch(rowId, epoch)) appendSatellites(static_cast<qint64>(rowId), epoch);
  });
}

bool DuckDBEpochTables::commitBatch() {
  return db->guarded([this] {
    satRows.handOver(*satAppender);
    nmeaAppender->Flush();
    satAppender->Flush();
  }) && db->commit();
}

void DuckDBEpochTables::dropBatch() {
  satRows.discard();
  // An appender that failed may hold half a row or rows DuckDB refuses; only a new one is usable again. What
  // the released appenders still write out goes into the open transaction, and the rollback takes it back with
  // the rest of the batch.
  nmeaAppender.reset();
  satAppender.reset();
  db->rollback();
}

bool DuckDBEpochTables::appendEpoch(quint64 rowId, const nmea_s& epoch) {
  if (!nmeaAppender) return false;
  char text[nmea_tables::kTimeTextLength];
  std::optional<std::string_view> utcTime;
  if (epoch.utc_time.isValid()) utcTime = timeText(epoch.utc_time, text);
  // Each value goes in as its column's type, which the appender takes without converting.
  QDuckDB::appendRow(
      *nmeaAppender, asColumn<std::int64_t>(rowId), utcTime, static_cast<std::int32_t>(epoch.status),
      static_cast<std::int32_t>(epoch.nmea_source), static_cast<std::int32_t>(epoch.current_sentence),
      static_cast<std::int32_t>(epoch.head_sentence), static_cast<std::int32_t>(epoch.fixmode),
      static_cast<std::int32_t>(epoch.nav_status), static_cast<std::int32_t>(epoch.gnss_quality),
      nullable(epoch.latitude), nullable(epoch.longitude), nullable(epoch.altitude), nullable(epoch.speed),
      nullable(epoch.cog), nullable(epoch.mag), nullable(epoch.pdop), nullable(epoch.hdop), nullable(epoch.vdop),
      nullable(epoch.sep), nullable(epoch.diffage), nullableInteger(epoch.diffid), dateNumber(epoch.nmea_date),
      asColumn<std::uint32_t>(epoch.total_epochs), asColumn<std::uint32_t>(epoch.fixed_epochs),
      asColumn<std::uint32_t>(epoch.rtk_fixed), asColumn<std::uint32_t>(epoch.rtk_float),
      msSinceEpoch(epoch.ttff_send_time), msSinceEpoch(epoch.ttff_receive_time), msSinceEpoch(epoch.ttff_fix_time),
      asColumn<std::uint32_t>(epoch.ttff_ttffstate));
  return true;
}

bool DuckDBEpochTables::appendSatellites(qint64 epochRowId, const nmea_s& epoch) {
  if (!satAppender) return false;
  for (int antenna = 0; antenna < nmea_s::kAntennaCount; ++antenna) {
    for (const sig_satinfo_s& entry : epoch.sat_tables[antenna]) {
      for (auto sat = entry.sats.cbegin(); sat != entry.sats.cend(); ++sat) {
        for (auto sig = sat->sigs.cbegin(); sig != sat->sigs.cend(); ++sig) {
          satRows.add(*satAppender, ++satRowId, static_cast<std::int32_t>(antenna),
                      static_cast<std::int64_t>(epochRowId), static_cast<std::int32_t>(entry.sys_id),
                      static_cast<std::int32_t>(sat.key()), static_cast<std::int32_t>(sig.key()), sat->used, *sig);
        }
      }
    }
  }
  return true;
}

extern "C" __attribute__((visibility("default"))) EpochTables* dravo_create_epoch_tables(
    const QString& configuredDatabase) {
  return new DuckDBEpochTables(configuredDatabase);
}

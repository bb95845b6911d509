// The reading half of the store's tick: the rows written since the last read back become nmea_s records
// again, with their satellite tables.
#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "nmea_epoch.h"
#include "nmea_tables.h"
#include "qnmeaapi.h"

namespace {

using duckdb::PhysicalType;
using SatTables = std::array<QVector<sig_satinfo_s>, nmea_s::kAntennaCount>;

// Physical types of the selected columns, as the tables declare them.
const std::vector<PhysicalType> kNmeaColumnTypes{
    PhysicalType::INT64,  PhysicalType::VARCHAR, PhysicalType::INT32,  PhysicalType::INT32,  PhysicalType::INT32,
    PhysicalType::INT32,  PhysicalType::INT32,   PhysicalType::INT32,  PhysicalType::INT32,  PhysicalType::DOUBLE,
    PhysicalType::DOUBLE, PhysicalType::DOUBLE,  PhysicalType::DOUBLE, PhysicalType::DOUBLE, PhysicalType::DOUBLE,
    PhysicalType::DOUBLE, PhysicalType::DOUBLE,  PhysicalType::DOUBLE, PhysicalType::DOUBLE, PhysicalType::DOUBLE,
    PhysicalType::INT32,  PhysicalType::INT32,   PhysicalType::UINT32, PhysicalType::UINT32, PhysicalType::UINT32,
    PhysicalType::UINT32, PhysicalType::UINT64,  PhysicalType::UINT64, PhysicalType::UINT64, PhysicalType::UINT32};
const std::vector<PhysicalType> kSatColumnTypes{PhysicalType::INT32, PhysicalType::INT64, PhysicalType::INT32,
                                                PhysicalType::INT32, PhysicalType::INT32, PhysicalType::INT32,
                                                PhysicalType::INT32, PhysicalType::INT32, PhysicalType::INT32};

// Cells of a flattened chunk; a NULL is an empty optional.
class Cells {
 public:
  explicit Cells(duckdb::DataChunk& chunk) : chunk(chunk) { chunk.Flatten(); }
  duckdb::idx_t rows() const { return chunk.size(); }

  template <typename T>
  std::optional<T> at(duckdb::idx_t column, duckdb::idx_t row) const {
    const duckdb::Vector& vector = chunk.data[column];
    if (duckdb::FlatVector::IsNull(vector, row)) return std::nullopt;
    return duckdb::FlatVector::GetData<T>(vector)[row];
  }
  template <typename T>
  void into(T& field, duckdb::idx_t column, duckdb::idx_t row) const {
    if (const auto value = at<std::int32_t>(column, row)) field = static_cast<T>(*value);
  }
  template <typename Stored, typename T>
  void into(valid_value_s<T>& field, duckdb::idx_t column, duckdb::idx_t row) const {
    const auto value = at<Stored>(column, row);
    field.valid = value.has_value();
    field.value = value ? static_cast<T>(*value) : 0;
  }
  void into(QDateTime& time, duckdb::idx_t column, duckdb::idx_t row) const {
    const auto ms = at<std::uint64_t>(column, row);
    time = ms ? QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*ms), Qt::UTC) : QDateTime();
  }

 private:
  duckdb::DataChunk& chunk;
};

// Column numbers of the nmea_s selection.
enum NmeaColumn {
  cRowId, cUtcTime, cStatus, cSource, cCurrent, cHead, cFixmode, cNavStatus, cQuality, cLatitude, cLongitude,
  cAltitude, cSpeed, cCog, cMag, cPdop, cHdop, cVdop, cSep, cDiffage, cDiffid, cDate, cTotal, cFixed, cRtkFixed,
  cRtkFloat, cSendTime, cReceiveTime, cFixTime, cTtffState
};
// Column numbers of the sat_info selection.
enum SatColumn { sAntenna, sEpochRow, sSys, sSat, sSig, sUsed, sElevation, sAzimuth, sSnr };

nmea_s epochFromRow(const Cells& cells, duckdb::idx_t row) {
  nmea_s epoch;
  if (const auto text = cells.at<duckdb::string_t>(cUtcTime, row)) {
    epoch.utc_time = nmeaTimeOfDay(text->GetData(), static_cast<int>(text->GetSize()));
  }
  epoch.status = cells.at<std::int32_t>(cStatus, row).value_or(0) != 0;
  cells.into(epoch.nmea_source, cSource, row);
  cells.into(epoch.current_sentence, cCurrent, row);
  cells.into(epoch.head_sentence, cHead, row);
  cells.into(epoch.fixmode, cFixmode, row);
  cells.into(epoch.nav_status, cNavStatus, row);
  cells.into(epoch.gnss_quality, cQuality, row);
  valid_value_s<double_t>* doubles[] = {&epoch.latitude, &epoch.longitude, &epoch.altitude, &epoch.speed,
                                        &epoch.cog,      &epoch.mag,       &epoch.pdop,     &epoch.hdop,
                                        &epoch.vdop,     &epoch.sep,       &epoch.diffage};
  for (int i = 0; i < static_cast<int>(std::size(doubles)); ++i) cells.into<double>(*doubles[i], cLatitude + i, row);
  cells.into<std::int32_t>(epoch.diffid, cDiffid, row);
  if (const auto date = cells.at<std::int32_t>(cDate, row)) {
    constexpr int kYearScale = 10000, kMonthScale = 100;  // yyyyMMdd
    epoch.nmea_date = QDate(*date / kYearScale, *date / kMonthScale % kMonthScale, *date % kMonthScale);
  }
  quint64* counters[] = {&epoch.total_epochs, &epoch.fixed_epochs, &epoch.rtk_fixed, &epoch.rtk_float};
  for (int i = 0; i < static_cast<int>(std::size(counters)); ++i) {
    *counters[i] = cells.at<std::uint32_t>(cTotal + i, row).value_or(0);
  }
  cells.into(epoch.ttff_send_time, cSendTime, row);
  cells.into(epoch.ttff_receive_time, cReceiveTime, row);
  cells.into(epoch.ttff_fix_time, cFixTime, row);
  epoch.ttff_ttffstate = static_cast<int>(cells.at<std::uint32_t>(cTtffState, row).value_or(0));
  return epoch;
}

// The two satellite tables of one epoch, built from its rows in order: rows of one system that follow each
// other within an antenna form one entry.
class SatTablesBuilder {
 public:
  void add(const Cells& cells, duckdb::idx_t row) {
    const int antenna = cells.at<std::int32_t>(sAntenna, row).value_or(-1);
    // Rows written by this store name antenna 0 or 1 only.
    if (antenna < 0 || antenna >= nmea_s::kAntennaCount) return;
    sig_satinfo_s& entry = building[antenna];
    const int sys = cells.at<std::int32_t>(sSys, row).value_or(0);
    if (sys != entry.sys_id) {
      if (!entry.sats.isEmpty()) {
        tables[antenna].append(entry);
        entry.sats.clear();
      }
      entry.sys_id = sys;
    }
    sat_entry_s& sat = entry.sats[cells.at<std::int32_t>(sSat, row).value_or(0)];
    sat.used = cells.at<std::int32_t>(sUsed, row).value_or(0) != 0;
    satliteinfo_s& signal = sat.sigs[cells.at<std::int32_t>(sSig, row).value_or(0)];
    cells.into<std::int32_t>(signal.elevation, sElevation, row);
    cells.into<std::int32_t>(signal.azimuth, sAzimuth, row);
    cells.into<std::int32_t>(signal.snr, sSnr, row);
  }
  SatTables finish() {
    for (int antenna = 0; antenna < nmea_s::kAntennaCount; ++antenna) {
      if (!building[antenna].sats.isEmpty()) tables[antenna].append(building[antenna]);
    }
    return std::move(tables);
  }

 private:
  std::array<sig_satinfo_s, nmea_s::kAntennaCount> building{sig_satinfo_s{0, {}}, sig_satinfo_s{0, {}}};
  SatTables tables;
};

bool columnsMatch(const duckdb::vector<duckdb::LogicalType>& columns, const std::vector<PhysicalType>& expected) {
  if (columns.size() != expected.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (columns[i].InternalType() != expected[i]) return false;
  }
  return true;
}

// Runs one of the fixed range queries and hands each row to `each`, chunk by chunk as DuckDB streams them.
// False when the query failed; the error has been reported.
template <typename EachRow>
bool forEachRow(QDuckDB& db, const char* sql, std::int64_t low, std::int64_t high,
                const std::vector<PhysicalType>& types, EachRow&& each) {
  const auto result = db.exec(sql, low, high);
  if (!result || result->HasError()) return false;
  if (!columnsMatch(result->types, types)) {
    db.SendErr(duckdb::ErrorData(std::string("unexpected column types in the result of: ") + sql));
    return false;
  }
  for (;;) {
    duckdb::unique_ptr<duckdb::DataChunk> chunk;
    duckdb::ErrorData error;
    if (!result->TryFetch(chunk, error)) {
      db.SendErr(error);
      return false;
    }
    if (!chunk || chunk->size() == 0) return true;
    const Cells cells(*chunk);
    for (duckdb::idx_t row = 0; row < cells.rows(); ++row) each(cells, row);
  }
}

}  // namespace

QList<nmea_s> QNMEAAPI::readBack() {
  if (readRowId >= nmeaRowId) return {};
  std::vector<std::pair<std::int64_t, nmea_s>> epochs;
  const bool read = forEachRow(
      *db, nmea_tables::kSelectNmea, static_cast<std::int64_t>(readRowId), static_cast<std::int64_t>(nmeaRowId),
      kNmeaColumnTypes, [&epochs](const Cells& cells, duckdb::idx_t row) {
        epochs.emplace_back(cells.at<std::int64_t>(cRowId, row).value_or(0), epochFromRow(cells, row));
      });
  if (!read || epochs.empty()) return {};
  const auto [lowest, highest] = std::minmax_element(epochs.cbegin(), epochs.cend(),
                                                     [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::int64_t first = lowest->first, last = highest->first;

  // Each epoch's rows arrive together; a change of epoch row id closes the group, across chunks as well.
  std::map<std::int64_t, SatTables> groups;
  std::optional<std::int64_t> groupRowId;
  SatTablesBuilder builder;
  const auto closeGroup = [&] {
    if (groupRowId) groups[*groupRowId] = builder.finish();
    builder = SatTablesBuilder();
  };
  const bool satellitesRead = forEachRow(
      *db, nmea_tables::kSelectSatInfo, first, last, kSatColumnTypes, [&](const Cells& cells, duckdb::idx_t row) {
        const std::int64_t rowId = cells.at<std::int64_t>(sEpochRow, row).value_or(0);
        if (groupRowId != rowId) {
          closeGroup();
          groupRowId = rowId;
        }
        builder.add(cells, row);
      });
  if (!satellitesRead) return {};
  closeGroup();

  QList<nmea_s> list;
  list.reserve(static_cast<int>(epochs.size()));
  for (auto& [rowId, epoch] : epochs) {
    const auto group = groups.find(rowId);
    if (group != groups.end()) epoch.sat_tables = std::move(group->second);
    list.append(std::move(epoch));
  }
  // The highest row read, rather than a count: rows of a batch DuckDB refused leave gaps in the ids.
  readRowId = std::max(readRowId, static_cast<quint64>(last));
  return list;
}

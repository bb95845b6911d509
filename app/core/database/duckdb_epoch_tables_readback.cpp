// The range reads of the store's tick: rows of both tables become epochs again, held compactly until a record of
// one is asked for.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "duckdb_epoch_tables.h"
#include "nmea_epoch.h"
#include "nmea_tables.h"

namespace {

using duckdb::PhysicalType;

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
  // A field of the record that only counts when `bit` says so.
  template <typename Stored, typename T>
  void into(EpochRecording::Fields& fields, int bit, T& field, duckdb::idx_t column, duckdb::idx_t row) const {
    const auto value = at<Stored>(column, row);
    if (!value) return;
    field = static_cast<T>(*value);
    fields.set(bit);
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

using Fields = EpochRecording::Fields;

Fields fieldsFromRow(const Cells& cells, duckdb::idx_t row) {
  // A NULL in a column the record always has leaves that field as a fresh record holds it.
  static const Fields kFresh = EpochRecording::storedFields(nmea_s());
  Fields fields = kFresh;
  if (const auto text = cells.at<duckdb::string_t>(cUtcTime, row)) {
    const QTime time = nmeaTimeOfDay(text->GetData(), static_cast<int>(text->GetSize()));
    if (time.isValid()) {
      fields.utcMs = time.msecsSinceStartOfDay();
      fields.set(Fields::kUtcBit);
    }
  }
  fields.status = cells.at<std::int32_t>(cStatus, row).value_or(0) != 0;
  for (int i = 0; i < Fields::kStates; ++i) cells.into(fields.states[static_cast<std::size_t>(i)], cSource + i, row);
  for (int i = 0; i < Fields::kValues; ++i) {
    cells.into<double>(fields, i, fields.values[static_cast<std::size_t>(i)], cLatitude + i, row);
  }
  cells.into<std::int32_t>(fields, Fields::kDiffidBit, fields.diffid, cDiffid, row);
  cells.into<std::int32_t>(fields, Fields::kDateBit, fields.date, cDate, row);
  for (int i = 0; i < Fields::kCounters; ++i) {
    fields.counters[static_cast<std::size_t>(i)] = cells.at<std::uint32_t>(cTotal + i, row).value_or(0);
  }
  for (int i = 0; i < Fields::kTtffTimes; ++i) {
    cells.into<std::uint64_t>(fields, Fields::kFirstTtffBit + i, fields.ttffMs[static_cast<std::size_t>(i)],
                              cSendTime + i, row);
  }
  fields.ttffState = static_cast<qint32>(cells.at<std::uint32_t>(cTtffState, row).value_or(0));
  return fields;
}

// One stored signal; none for an antenna other than the two the store writes.
std::optional<EpochRecording::SatelliteRow> satelliteFromRow(const Cells& cells, duckdb::idx_t row) {
  EpochRecording::SatelliteRow satellite;
  satellite.antenna = cells.at<std::int32_t>(sAntenna, row).value_or(-1);
  if (satellite.antenna < 0 || satellite.antenna >= nmea_s::kAntennaCount) return std::nullopt;
  satellite.sys = cells.at<std::int32_t>(sSys, row).value_or(0);
  satellite.sat = cells.at<std::int32_t>(sSat, row).value_or(0);
  satellite.sig = cells.at<std::int32_t>(sSig, row).value_or(0);
  satellite.used = cells.at<std::int32_t>(sUsed, row).value_or(0) != 0;
  cells.into<std::int32_t>(satellite.signal.elevation, sElevation, row);
  cells.into<std::int32_t>(satellite.signal.azimuth, sAzimuth, row);
  cells.into<std::int32_t>(satellite.signal.snr, sSnr, row);
  return satellite;
}

bool columnsMatch(const duckdb::vector<duckdb::LogicalType>& columns, const std::vector<PhysicalType>& expected) {
  if (columns.size() != expected.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (columns[i].InternalType() != expected[i]) return false;
  }
  return true;
}

// Runs one of the fixed range queries and hands each row to `each`, chunk by chunk as DuckDB streams them,
// until `each` returns false. False when the query failed; the error has been reported.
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
    for (duckdb::idx_t row = 0; row < cells.rows(); ++row) {
      if (!each(cells, row)) return true;
    }
  }
}

}  // namespace

EpochTables::RangeRead DuckDBEpochTables::readRange(EpochRecording& recording, quint64& readRowId, quint64 last,
                                                   std::size_t limit) {
  const int firstIndex = recording.size();
  std::vector<std::int64_t> rowIds;  // of the epochs appended, in order
  bool full = false;
  const bool read = forEachRow(*db, nmea_tables::kSelectNmea, static_cast<std::int64_t>(readRowId),
                               static_cast<std::int64_t>(last), kNmeaColumnTypes,
                               [&](const Cells& cells, duckdb::idx_t row) {
                                 recording.append(fieldsFromRow(cells, row));
                                 full = recording.bytes() > limit && recording.size() > 1;
                                 if (full) {
                                   recording.truncate(recording.size() - 1);
                                   return false;
                                 }
                                 rowIds.push_back(cells.at<std::int64_t>(cRowId, row).value_or(0));
                                 return true;
                               });
  if (!read) {
    recording.truncate(firstIndex);
    return RangeRead::Failed;
  }
  if (rowIds.empty()) return full ? RangeRead::Full : RangeRead::Read;

  // Each epoch's rows arrive together; a change of epoch row id closes the group, across chunks as well.
  std::vector<std::pair<std::int64_t, int>> positions;  // row id -> index in the recording, by row id
  positions.reserve(rowIds.size());
  for (std::size_t i = 0; i < rowIds.size(); ++i) positions.emplace_back(rowIds[i], firstIndex + static_cast<int>(i));
  std::sort(positions.begin(), positions.end());
  int keep = recording.size();
  std::optional<std::int64_t> groupRowId;
  std::vector<EpochRecording::SatelliteRow> group;
  const auto closeGroup = [&] {
    if (!groupRowId) return;
    const auto found = std::lower_bound(positions.cbegin(), positions.cend(), std::make_pair(*groupRowId, 0));
    if (found != positions.cend() && found->first == *groupRowId) {
      recording.setSatellites(found->second, group);
      // The epoch that does not fit goes, and every later one with it; an epoch larger than the limit on its
      // own is still read back, alone, so that reading back never stalls.
      if (recording.bytes() > limit && found->second > 0) {
        keep = std::min(keep, found->second);
        full = true;
      }
    }
    group.clear();
  };
  const bool satellitesRead =
      forEachRow(*db, nmea_tables::kSelectSatInfo, positions.front().first, positions.back().first, kSatColumnTypes,
                 [&](const Cells& cells, duckdb::idx_t row) {
                   const std::int64_t rowId = cells.at<std::int64_t>(sEpochRow, row).value_or(0);
                   if (groupRowId != rowId) {
                     closeGroup();
                     if (full) return false;
                     groupRowId = rowId;
                   }
                   if (const auto satellite = satelliteFromRow(cells, row)) group.push_back(*satellite);
                   return true;
                 });
  if (!satellitesRead) {
    recording.truncate(firstIndex);
    return RangeRead::Failed;
  }
  if (!full) closeGroup();
  recording.truncate(keep);
  // The highest row kept, rather than a count: rows of a batch DuckDB refused leave gaps in the ids.
  const auto kept = static_cast<std::size_t>(recording.size() - firstIndex);
  if (kept > 0) {
    readRowId = std::max(readRowId, static_cast<quint64>(*std::max_element(rowIds.cbegin(), rowIds.cbegin() + kept)));
  }
  return full ? RangeRead::Full : RangeRead::Read;
}

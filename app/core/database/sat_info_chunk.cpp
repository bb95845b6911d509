#include "sat_info_chunk.h"

#include <duckdb/common/operator/cast_operators.hpp>
#include <limits>

// Named rather than anonymous: the helpers of the store's other sources share a translation unit with these.
namespace sat_info_columns {

// Columns of `sat_info` in table order.
enum class Column : duckdb::idx_t { RowId, Antenna, EpochRow, Sys, Sat, Sig, Used, Elevation, Azimuth, Snr };

// A signal value in its 32-bit column; one that does not fit is refused the way the appender refuses it.
std::int32_t narrowed(qint64 value) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return duckdb::Cast::Operation<std::int64_t, std::int32_t>(value);  // throws
  }
  return static_cast<std::int32_t>(value);
}

std::int64_t rowIdValue(std::uint64_t rowId) {
  if (rowId > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return duckdb::Cast::Operation<std::uint64_t, std::int64_t>(rowId);  // throws
  }
  return static_cast<std::int64_t>(rowId);
}

template <typename T>
void put(duckdb::DataChunk& chunk, Column column, duckdb::idx_t row, T value) {
  duckdb::FlatVector::GetData<T>(chunk.data[static_cast<duckdb::idx_t>(column)])[row] = value;
}

void putSignalValue(duckdb::DataChunk& chunk, Column column, duckdb::idx_t row, const valid_value_s<qint64>& value) {
  duckdb::Vector& vector = chunk.data[static_cast<duckdb::idx_t>(column)];
  duckdb::FlatVector::Validity(vector).Set(row, value.valid);
  duckdb::FlatVector::GetData<std::int32_t>(vector)[row] = value.valid ? narrowed(value.value) : 0;
}

}  // namespace sat_info_columns

void SatInfoChunk::add(duckdb::Appender& appender, std::uint64_t rowId, std::int32_t antenna,
                       std::int64_t epochRowId, std::int32_t sys, std::int32_t sat, std::int32_t sig, bool used,
                       const satliteinfo_s& signal) {
  using namespace sat_info_columns;
  if (chunk.ColumnCount() == 0) chunk.Initialize(duckdb::Allocator::DefaultAllocator(), appender.GetActiveTypes());
  // The row counts only once every value is in: a refused value leaves nothing behind.
  const duckdb::idx_t row = chunk.size();
  put(chunk, Column::RowId, row, rowIdValue(rowId));
  put(chunk, Column::Antenna, row, antenna);
  put(chunk, Column::EpochRow, row, epochRowId);
  put(chunk, Column::Sys, row, sys);
  put(chunk, Column::Sat, row, sat);
  put(chunk, Column::Sig, row, sig);
  put(chunk, Column::Used, row, static_cast<std::int32_t>(used));
  putSignalValue(chunk, Column::Elevation, row, signal.elevation);
  putSignalValue(chunk, Column::Azimuth, row, signal.azimuth);
  putSignalValue(chunk, Column::Snr, row, signal.snr);
  chunk.SetCardinality(row + 1);
  // A full chunk goes at once, as the appender's own rows do.
  if (chunk.size() == chunk.GetCapacity()) handOver(appender);
}

void SatInfoChunk::handOver(duckdb::Appender& appender) {
  if (chunk.size() == 0) return;
  appender.AppendDataChunk(chunk);
  chunk.Reset();
}

void SatInfoChunk::discard() {
  if (chunk.ColumnCount() > 0) chunk.Reset();
}

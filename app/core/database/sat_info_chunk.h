// The signal rows of table `sat_info`, gathered column by column in a DuckDB chunk and handed to the table's
// appender a whole chunk at a time: a flood writes thousands of signals a second, and the appender's row
// interface would check and convert each of their values on its own.
#pragma once

#include <cstdint>
#include <duckdb.hpp>

#include "sat_records.h"

class SatInfoChunk {
 public:
  // One signal of a satellite of an epoch; a chunk it fills goes to `appender`. A value its column cannot
  // hold throws what DuckDB throws for it, and the row is not added.
  void add(duckdb::Appender& appender, std::uint64_t rowId, std::int32_t antenna, std::int64_t epochRowId,
           std::int32_t sys, std::int32_t sat, std::int32_t sig, bool used, const satliteinfo_s& signal);
  // Hands the rows gathered so far to `appender`.
  void handOver(duckdb::Appender& appender);
  // Forgets the rows gathered so far.
  void discard();

 private:
  duckdb::DataChunk chunk;
};

// The epoch tables on DuckDB, as the store's module makes them: one database with its connection, an appender
// on each table and the signal rows gathered for the satellite table's appender.
#pragma once

#include <duckdb.hpp>
#include <memory>

#include "epoch_tables.h"
#include "qduckdb.h"
#include "sat_info_chunk.h"

class DuckDBEpochTables final : public EpochTables {
 public:
  explicit DuckDBEpochTables(const QString& configuredDatabase);

  QDuckDB* database() override { return db.get(); }
  bool open(const QString& path, const DatabaseSettings& settings) override;
  bool createTables() override;
  void close() override;
  bool beginBatch() override;
  bool append(quint64 rowId, const nmea_s& epoch) override;
  bool commitBatch() override;
  void dropBatch() override;
  RangeRead readRange(EpochRecording& recording, quint64& readRowId, quint64 last, std::size_t limit) override;

 private:
  bool createAppenders();
  void closeAppender(std::shared_ptr<duckdb::Appender>& appender);
  // The 30 values of the epoch's `nmea_s` row; false without an appender.
  bool appendEpoch(quint64 rowId, const nmea_s& epoch);
  // One `sat_info` row per signal of each antenna's satellite table; false without an appender.
  bool appendSatellites(qint64 epochRowId, const nmea_s& epoch);

  // Declared first: the appenders and the gathered rows go before the connection they write through.
  const std::unique_ptr<QDuckDB> db;
  std::shared_ptr<duckdb::Appender> nmeaAppender;
  std::shared_ptr<duckdb::Appender> satAppender;
  SatInfoChunk satRows;  // signal rows on their way to satAppender
  quint64 satRowId = 0;  // row of the last satellite signal
};

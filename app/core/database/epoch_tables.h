// The epoch store's DuckDB side: the database file, the tables `nmea_s` and `sat_info` with an appender each,
// and the range reads behind the read-back. It lives in a module of its own beside the program, with DuckDB
// below it: a start loads neither, the store's first open does (on the database thread).
#pragma once

#include <QString>
#include <cstddef>

#include "database_settings.h"
#include "epoch_recording.h"
#include "nmea_s.h"

class QDuckDB;

class EpochTables {
 public:
  enum class RangeRead { Failed, Read, Full };

  virtual ~EpochTables() = default;

  // The database and its connection; the same object for the tables' whole life.
  virtual QDuckDB* database() = 0;
  // Opens (or creates) the database file `path`; false, with the error reported, when DuckDB cannot. Counting
  // signal rows starts again.
  virtual bool open(const QString& path, const DatabaseSettings& settings) = 0;
  // Creates both tables (one that exists already is reported and used as it is) and an appender on each; false
  // when either appender cannot be made.
  virtual bool createTables() = 0;
  // Forgets rows not handed over yet, writes out and releases both appenders, releases the database and deletes
  // the configured database file.
  virtual void close() = 0;

  // Appenders (made again where a failure released them) and a transaction for the next epochs; false when
  // DuckDB refuses either.
  virtual bool beginBatch() = 0;
  // The epoch's row (row id `rowId`) and its signals' rows; false, with what DuckDB threw reported, when it
  // refused a value.
  virtual bool append(quint64 rowId, const nmea_s& epoch) = 0;
  // Hands the batch's rows over, flushes both appenders and commits; false, with the error reported, when any
  // of it failed.
  virtual bool commitBatch() = 0;
  // Forgets the signal rows not handed over, releases both appenders (only new ones are usable again) and rolls
  // the transaction back: no table keeps a row of the batch.
  virtual void dropBatch() = 0;

  // Adds the epochs with row ids in (readRowId, last] and their satellites to `recording` while it stays
  // within `limit` bytes (or holds a single epoch), and moves readRowId to the last epoch kept. Full when an
  // epoch did not fit.
  virtual RangeRead readRange(EpochRecording& recording, quint64& readRowId, quint64 last, std::size_t limit) = 0;
};

// The module's file, found by the program's own library search path, and its one entry: new tables whose close
// deletes `configuredDatabase`.
constexpr const char* kEpochTablesModule = "libdravo_epoch_tables.so";
constexpr const char* kEpochTablesEntry = "dravo_create_epoch_tables";
using EpochTablesFactory = EpochTables* (*)(const QString& configuredDatabase);

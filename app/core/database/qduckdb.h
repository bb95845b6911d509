// One DuckDB database file and one connection on it, with the program's error reporting: every DuckDB error
// becomes a line in the program log and an `errorChanged` signal.
#pragma once

#include <QObject>
#include <QString>
#include <duckdb.hpp>

#include "database_settings.h"
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

// A value bound for a column of type `Column`. Appended as a `Column` when it fits, the appender stores it as it
// is; a value that does not fit is appended as a 64-bit integer of its sign, for DuckDB to refuse as out of range.
template <typename Column, typename T>
struct ColumnValue {
  T value;
};

template <typename Column, typename T>
ColumnValue<Column, T> asColumn(T value) {
  return {value};
}

template <typename Column, typename T>
std::optional<ColumnValue<Column, T>> asColumn(const std::optional<T>& value) {
  return value ? std::optional<ColumnValue<Column, T>>(ColumnValue<Column, T>{*value}) : std::nullopt;
}

// The programs that link the tables' module themselves (the store's tests and benchmarks) use this class
// directly; the desktop program reaches the module only through its entry.
#define QDUCKDB_EXPORT __attribute__((visibility("default")))

class QDUCKDB_EXPORT QDuckDB : public QObject {
  Q_OBJECT

 public:
  // `configuredFile` is the database file that close deletes.
  explicit QDuckDB(QString configuredFile);
  // Releases the connection, then the database; the file stays.
  ~QDuckDB() override;

  // Opens (or creates) the database file with the memory limit and thread count of `settings`; every file
  // DuckDB creates for it is private. False, with the error reported, when DuckDB cannot.
  bool open(const QString& path, const DatabaseSettings& settings = {});
  // Releases connection and database and deletes the configured database file and its write-ahead log; no
  // other file is ever deleted.
  void close();
  bool isOpen() const { return connection != nullptr; }

  // Runs fixed SQL text. Null when no connection or an exception was caught; an error result is reported.
  duckdb::unique_ptr<duckdb::MaterializedQueryResult> query(const std::string& sql);
  // Prepares fixed SQL text and executes it with the arguments bound in order, results streamed. Null when
  // it could not be prepared or run; an error result is reported and returned.
  template <typename... Args>
  duckdb::unique_ptr<duckdb::QueryResult> exec(const std::string& sql, Args... args);
  // An appender on `table`; null, with the error reported, when DuckDB refuses one.
  std::shared_ptr<duckdb::Appender> appender(const std::string& table);
  // One transaction for what the connection and its appenders write until `commit` or `rollback`: an
  // appender's flush then only adds to it. Begin and commit return false, with the error reported, when DuckDB
  // cannot (a failed commit leaves nothing written). Rollback takes back whatever was written since the begin;
  // without a transaction it does nothing.
  bool beginTransaction();
  bool commit();
  void rollback();
  // Appends one row, each value with its own type (a ColumnValue with its column's when it fits); an empty
  // optional appends NULL. Throws what DuckDB throws.
  template <typename... Values>
  static void appendRow(duckdb::Appender& appender, const Values&... values);

  void SendErr(const duckdb::ErrorData& error);
  // Runs `step` and reports what DuckDB throws; false then. A template: the epoch store runs one for every epoch.
  template <typename Step>
  bool guarded(const Step& step) {
    try {
      step();
      return true;
    } catch (const std::exception& exception) {
      SendErr(duckdb::ErrorData(exception));
      return false;
    }
  }

 signals:
  void errorChanged(QString message);

 private:
  void execFailed(const char* function, const duckdb::ErrorData& error);
  // Runs `step` on the connection; false, with what DuckDB threw reported, when it failed or there is none.
  template <typename Step>
  bool onConnection(const Step& step);

  template <typename T>
  static void appendValue(duckdb::Appender& appender, const T& value) {
    appender.Append<T>(value);
  }
  static void appendValue(duckdb::Appender& appender, std::string_view text) {
    appender.Append(text.data(), static_cast<uint32_t>(text.size()));
  }
  template <typename Column, typename T>
  static void appendValue(duckdb::Appender& appender, const ColumnValue<Column, T>& value) {
    static_assert(std::is_integral_v<Column> && std::is_integral_v<T>);
    const auto narrowed = static_cast<Column>(value.value);
    // Same value both ways and the same sign: it fits.
    if (static_cast<T>(narrowed) == value.value && (narrowed < Column{}) == (value.value < T{})) {
      appender.Append<Column>(narrowed);
    } else {
      using Wide = std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>;
      appender.Append<Wide>(static_cast<Wide>(value.value));
    }
  }
  template <typename T>
  static void appendValue(duckdb::Appender& appender, const std::optional<T>& value) {
    if (value) {
      appendValue(appender, *value);
    } else {
      appender.Append(nullptr);
    }
  }

  const QString configuredFile;
  std::shared_ptr<duckdb::DuckDB> database;
  std::shared_ptr<duckdb::Connection> connection;
};

// Warning callback of a DuckDB connection: one line in the program log. DuckDB's C++ connection offers no
// way to install it, so it is kept for a connection that does.
void warning_cb(std::string message);

template <typename... Args>
duckdb::unique_ptr<duckdb::QueryResult> QDuckDB::exec(const std::string& sql, Args... args) {
  if (!connection) return nullptr;
  try {
    const auto prepared = connection->Prepare(sql);
    if (prepared->HasError()) {
      execFailed(Q_FUNC_INFO, prepared->GetErrorObject());
      return nullptr;
    }
    duckdb::vector<duckdb::Value> values{duckdb::Value::CreateValue(args)...};
    auto result = prepared->Execute(values, true);
    if (result->HasError()) execFailed(Q_FUNC_INFO, result->GetErrorObject());
    return result;
  } catch (const std::exception& exception) {
    SendErr(duckdb::ErrorData(exception));
    return nullptr;
  }
}

template <typename... Values>
void QDuckDB::appendRow(duckdb::Appender& appender, const Values&... values) {
  appender.BeginRow();
  (appendValue(appender, values), ...);
  appender.EndRow();
}

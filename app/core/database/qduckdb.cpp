#include "qduckdb.h"

#include <duckdb/common/local_file_system.hpp>
#include <duckdb/common/virtual_file_system.hpp>
#include <duckdb/main/config.hpp>

#include <QDebug>
#include <QFile>
#include <utility>

#include "database_files.h"
#include "private_files.h"

namespace {

// DuckDB's own files (database, write-ahead log, spill files) are opened with close-on-exec already; this makes
// every file it creates private and its spill folder too.
class PrivateFileSystem : public duckdb::LocalFileSystem {
 public:
  duckdb::unique_ptr<duckdb::FileHandle> OpenFile(const std::string& path, duckdb::FileOpenFlags flags,
                                                  duckdb::optional_ptr<duckdb::FileOpener> opener) override {
    if (flags.OpenForWriting()) flags |= duckdb::FileOpenFlags::FILE_FLAGS_PRIVATE;
    return LocalFileSystem::OpenFile(path, flags, opener);
  }
  void CreateDirectory(const std::string& directory, duckdb::optional_ptr<duckdb::FileOpener> opener) override {
    LocalFileSystem::CreateDirectory(directory, opener);
    dv::narrowPrivateFolder(QFile::decodeName(directory.c_str()));
  }
};

}  // namespace

QDuckDB::QDuckDB(QString configuredFile) : configuredFile(std::move(configuredFile)) {}

QDuckDB::~QDuckDB() {
  connection.reset();
  database.reset();
}

bool QDuckDB::open(const QString& path, const DatabaseSettings& settings) {
  connection.reset();
  database.reset();
  try {
    duckdb::DBConfig config;
    config.file_system = duckdb::make_uniq<duckdb::VirtualFileSystem>(duckdb::make_uniq<PrivateFileSystem>());
    config.options.maximum_memory = settings.memoryLimitMiB << DatabaseSettings::kMiBShift;
    config.options.maximum_threads = settings.threads;
    database = std::make_shared<duckdb::DuckDB>(path.toUtf8().toStdString(), &config);
    connection = std::make_shared<duckdb::Connection>(*database);
  } catch (const std::exception& exception) {
    const duckdb::ErrorData error(exception);
    connection.reset();
    database.reset();
    SendErr(error);
    return false;
  }
  return true;
}

void QDuckDB::close() {
  connection.reset();
  database.reset();
  removeDatabaseFiles(configuredFile);
}

duckdb::unique_ptr<duckdb::MaterializedQueryResult> QDuckDB::query(const std::string& sql) {
  if (!connection) return nullptr;
  try {
    auto result = connection->Query(sql);
    if (result->HasError()) SendErr(result->GetErrorObject());
    return result;
  } catch (const std::exception& exception) {
    SendErr(duckdb::ErrorData(exception));
    return nullptr;
  }
}

std::shared_ptr<duckdb::Appender> QDuckDB::appender(const std::string& table) {
  if (!connection) return nullptr;
  try {
    return std::make_shared<duckdb::Appender>(*connection, table);
  } catch (const std::exception& exception) {
    SendErr(duckdb::ErrorData(exception));
    return nullptr;
  }
}

template <typename Step>
bool QDuckDB::onConnection(const Step& step) {
  return connection && guarded([&] { step(*connection); });
}

bool QDuckDB::beginTransaction() {
  return onConnection([](duckdb::Connection& con) { con.BeginTransaction(); });
}

bool QDuckDB::commit() {
  return onConnection([](duckdb::Connection& con) { con.Commit(); });
}

void QDuckDB::rollback() {
  onConnection([](duckdb::Connection& con) {
    if (con.HasActiveTransaction()) con.Rollback();
  });
}

void QDuckDB::SendErr(const duckdb::ErrorData& error) {
  const QString message = QString::fromLocal8Bit(error.Message().c_str());
  qDebug() << Q_FUNC_INFO << message;
  emit errorChanged(message);
}

void QDuckDB::execFailed(const char* function, const duckdb::ErrorData& error) {
  qDebug() << function << QString::fromLocal8Bit(error.Message().c_str());
  SendErr(error);
}

void warning_cb(std::string message) { qDebug() << Q_FUNC_INFO << QString::fromStdString(message); }

#include "stream_log.h"

#include <spdlog/async.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <QFile>
#include <QSettings>
#include <QtDebug>

#include "async_log_pool.h"
#include "file_name_component.h"
#include "private_files.h"

namespace {

const QString kStreamLogFolder = QStringLiteral("./logFile/");
const QString kFileTimeFormat = QStringLiteral("MMdd_hhmmss_");
const QString kCommonModule = QStringLiteral("CommonModule");

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kMiBPerGiB = 1024;
constexpr std::uint64_t kFirstMiBCount = 100;  // smaller numbers count gigabytes
constexpr std::size_t kMaxRotatedFiles = 100;
constexpr std::uint16_t kUnlimitedDailyFiles = 0;

constexpr char kPlainPattern[] = "%v";
constexpr char kTimestampPattern[] = "[%H:%M:%S.%e]%v";

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

std::uint64_t maxLogFileBytes(const QString& maxLog) {
  const std::uint64_t number = maxLog.section(QLatin1Char(' '), 0, 0).toULongLong();
  return (number < kFirstMiBCount ? number * kMiBPerGiB : number) * kMiB;
}

StreamLogSettings readStreamLogSettings(const QSettings& settings) {
  StreamLogSettings read;
  read.rotateBySize = settings.value(kLogTypeKey, true).toBool();
  read.maxFileBytes = maxLogFileBytes(settings.value(kMaxLogKey, kDefaultMaxLog).toString());
  const QDateTime daily =
      settings.value(kDailyTimeKey, QDateTime::fromString(kDefaultDailyTime, kDailyTimeFormat)).toDateTime();
  read.dailyHour = daily.time().hour();
  read.dailyMinute = daily.time().minute();
  read.addTimestamp = settings.value(kAddTimestampKey, false).toBool();
  return read;
}

QString streamLogFileName(const StreamLogKind& kind, const QString& model, const QString& port, const QDateTime& now) {
  const QString device = portFileNameComponent(port);
  // A model name of "." or ".." counts as no model.
  const QString safeModel = fileNameComponent(model, QString());
  const QString time = now.toString(kFileTimeFormat);
  QString name = kStreamLogFolder + QString::fromLatin1(kind.filePrefix);
  if (!safeModel.isEmpty()) {
    name += safeModel + QLatin1Char('-');
  } else {
    name += kCommonModule + QLatin1Char(kind.dashAfterCommonModule ? '-' : '_');
  }
  return name + time + device + QStringLiteral(".log");
}

bool createStreamLogger(const QString& name, const QString& fileName, const StreamLogKind& kind,
                        const StreamLogSettings& settings) {
  const std::string loggerName = name.toStdString();
  if (const auto previous = spdlog::get(loggerName)) {
    previous->flush();
    spdlog::drop(loggerName);
  }
  try {
    prepareAsyncLogging();
    std::shared_ptr<spdlog::logger> logger;
    if (settings.rotateBySize) {
      logger = spdlog::create_async<spdlog::sinks::rotating_file_sink_mt>(
          loggerName, localPath(fileName), settings.maxFileBytes, kMaxRotatedFiles, false, dv::privateLogFileEvents());
    } else {
      logger = spdlog::create_async<spdlog::sinks::daily_file_sink_mt>(loggerName, localPath(fileName),
                                                                       settings.dailyHour, settings.dailyMinute, false,
                                                                       kUnlimitedDailyFiles, dv::privateLogFileEvents());
    }
    const bool stamped = kind.timestampsBySetting && settings.addTimestamp;
    // No line end of its own: the records carry the received line ends.
    logger->set_formatter(std::make_unique<spdlog::pattern_formatter>(
        stamped ? kTimestampPattern : kPlainPattern, spdlog::pattern_time_type::local, std::string()));
    return true;
  } catch (const spdlog::spdlog_ex& error) {
    qInfo().noquote() << QString::fromLatin1(kind.errorText) + QString::fromLocal8Bit(error.what());
    return false;
  }
}

void writeStreamRecord(const QString& name, const char* data, std::size_t size) {
  if (const auto logger = spdlog::get(name.toStdString())) {
    logger->log(spdlog::level::info, spdlog::string_view_t(data, size));
  }
}

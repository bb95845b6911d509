// The per-connection stream logs: asynchronous file loggers of the logging library, one per kind of data,
// named after the model, the connection's time and the port. Their records are the bytes as received.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstddef>
#include <cstdint>

class QSettings;

// The stream logs' keys in the program's settings, which the preferences dialog writes, and their defaults.
inline const QString kLogTypeKey = QStringLiteral("LogType");
inline const QString kMaxLogKey = QStringLiteral("MAXLog");
inline const QString kDailyTimeKey = QStringLiteral("DailyTime");
inline const QString kAddTimestampKey = QStringLiteral("AddTimestamp");
inline const QString kDefaultMaxLog = QStringLiteral("2 GB");
inline const QString kDefaultDailyTime = QStringLiteral("01:00");
inline const QString kDailyTimeFormat = QStringLiteral("hh:mm");

// How the stream logs of a connection are kept, read from the settings at each connection.
struct StreamLogSettings {
  bool rotateBySize = true;  // false: a new file every day
  std::uint64_t maxFileBytes = 0;
  int dailyHour = 0;
  int dailyMinute = 0;
  bool addTimestamp = false;
};
StreamLogSettings readStreamLogSettings(const QSettings& settings);

// The size limit "MAXLog" names: its first word N, in GiB below 100 and in MiB from 100 on; 0 when the word is
// no number.
std::uint64_t maxLogFileBytes(const QString& maxLog);

// What distinguishes one kind of stream log from the others.
struct StreamLogKind {
  const char* filePrefix;
  bool timestampsBySetting;  // false: never time-stamped
  bool dashAfterCommonModule;  // without a model: "CommonModule-" rather than "CommonModule_"
  const char* errorText;       // written before the library's reason when the logger cannot be made
};

// "./logFile/<prefix><model>-<MMdd_hhmmss_><port>.log"; the model and the port are made safe as parts of a
// file name first, and a device path keeps only what follows "/dev/".
QString streamLogFileName(const StreamLogKind& kind, const QString& model, const QString& port, const QDateTime& now);

// Replaces the logger registered as `name` (the previous connection's, whose queued records are still written)
// by a new one writing to `fileName`. False, with the reason in the program log, when the library refuses.
bool createStreamLogger(const QString& name, const QString& fileName, const StreamLogKind& kind,
                        const StreamLogSettings& settings);

// One record to the logger registered as `name`, unchanged.
void writeStreamRecord(const QString& name, const char* data, std::size_t size);

// The program log: one size-rotating file per running copy under ./logFile, fed with every Qt message.
#pragma once

#include <spdlog/common.h>

#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <memory>

namespace spdlog {
class logger;
}

constexpr char kProgramLoggerName[] = "DRAVO2";
constexpr std::size_t kProgramLogMaxBytes = 209715200;  // 200 MiB
constexpr std::size_t kProgramLogFiles = 5;

// "./logFile/DRAVO(<number>).log"
QString programLogPath(int number);
// The lock a copy holds on its log number while it runs: "./logFile/DRAVO(<number>).lock".
QString programLogLockPath(int number);

// Creates and registers the rotating logger kProgramLoggerName on `path` and makes it the default logger, so
// that the program's own lines (drop counts and the like) land in the file, not on the terminal; null when
// the file cannot be opened (the program then runs without a log file).
std::shared_ptr<spdlog::logger> createProgramLog(const QString& path);

spdlog::level::level_enum programLogLevel(QtMsgType type);

// Installed with qInstallMessageHandler: logs the text unchanged at the level of its type; on stderr once
// the program log is gone (at the very end of the process).
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

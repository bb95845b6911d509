#include "program_log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>

namespace {
const QString kLogPathPattern = QStringLiteral("./logFile/DRAVO(%1).log");
const QString kLockPathPattern = QStringLiteral("./logFile/DRAVO(%1).lock");
}  // namespace

QString programLogPath(int number) { return kLogPathPattern.arg(number); }

QString programLogLockPath(int number) { return kLockPathPattern.arg(number); }

std::shared_ptr<spdlog::logger> createProgramLog(const QString& path) {
  try {
    auto log = spdlog::rotating_logger_mt(kProgramLoggerName, path.toStdString(), kProgramLogMaxBytes,
                                          kProgramLogFiles, false);
    spdlog::set_default_logger(log);
    return log;
  } catch (const spdlog::spdlog_ex& failure) {
    std::fprintf(stderr, "Program log %s not opened: %s\n", qPrintable(path), failure.what());
    return nullptr;
  }
}

spdlog::level::level_enum programLogLevel(QtMsgType type) {
  switch (type) {
    case QtDebugMsg:
      return spdlog::level::debug;
    case QtInfoMsg:
      return spdlog::level::info;
    case QtWarningMsg:
      return spdlog::level::warn;
    case QtCriticalMsg:
      return spdlog::level::critical;
    case QtFatalMsg:
      return spdlog::level::err;
  }
  return spdlog::level::critical;
}

void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  if (const std::shared_ptr<spdlog::logger> log = spdlog::get(kProgramLoggerName)) {
    log->log(programLogLevel(type), "{}", spdlog::string_view_t(utf8.constData(), utf8.size()));
    return;
  }
  std::fprintf(stderr, "%s\n", utf8.constData());
}

#include "program_log.h"

#include "drop_counter.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <QFile>
#include <QTemporaryDir>
#include <sstream>

namespace {

class ProgramLog : public ::testing::Test {
 protected:
  void SetUp() override {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(lines);
    sink->set_pattern("%l|%v");
    auto logger = std::make_shared<spdlog::logger>(kProgramLoggerName, sink);
    logger->set_level(spdlog::level::debug);
    spdlog::register_logger(logger);
    previous = qInstallMessageHandler(messageHandler);
  }
  void TearDown() override {
    qInstallMessageHandler(previous);
    spdlog::drop(kProgramLoggerName);
  }

  std::ostringstream lines;
  QtMessageHandler previous = nullptr;
};

TEST_F(ProgramLog, QtMessagesArriveUnchangedAtTheLevelOfTheirType) {
  qDebug("sent %d", 1);
  qInfo("port {open}");  // braces are text, not format fields
  qWarning("Ä warning");
  qCritical("critical");
  EXPECT_EQ(lines.str(), "debug|sent 1\ninfo|port {open}\nwarning|Ä warning\ncritical|critical\n");
  EXPECT_EQ(programLogLevel(QtFatalMsg), spdlog::level::err);
  EXPECT_EQ(programLogLevel(QtSystemMsg), spdlog::level::critical);
}

TEST_F(ProgramLog, WithoutTheLoggerMessagesGoToStandardError) {
  spdlog::drop(kProgramLoggerName);
  testing::internal::CaptureStderr();
  qWarning("late");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "late\n");
}

TEST(ProgramLogFile, IsNamedByTheCopyNumberAndTakesTheProgramsOwnLines) {
  EXPECT_EQ(programLogPath(2), "./logFile/DRAVO(2).log");
  EXPECT_EQ(programLogLockPath(0), "./logFile/DRAVO(0).lock");
  QTemporaryDir dir;
  const QString path = dir.filePath("DRAVO(1).log");
  const auto previous = spdlog::default_logger();
  auto log = createProgramLog(path);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(spdlog::get(kProgramLoggerName), log);
  log->info("hello");
  {
    DropCounter drops{"serial receive ring", "bytes"};
    drops.drop(3);
  }
  log->flush();
  spdlog::set_default_logger(previous);  // also forgets the program log's name
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray lines = file.readAll();
  EXPECT_TRUE(lines.contains("[DRAVO2] [info] hello\n"));
  EXPECT_TRUE(lines.endsWith("[DRAVO2] [warning] serial receive ring full: 3 bytes dropped so far\n"))
      << lines.toStdString();
  EXPECT_EQ(createProgramLog(dir.filePath("DRAVO(1).log/x")), nullptr);  // a file where a folder should be
}

}  // namespace

// The loggers a test makes (a connection's stream loggers, the program log in the test's folder) are
// dropped when it is done, and the default logger the test started with is put back: spdlog's drop_all
// also drops the default logger, and a later test that logs would then go through a null logger.
#pragma once

#include <spdlog/spdlog.h>

#include <memory>

class TestLoggers {
 public:
  TestLoggers() : startingDefault(spdlog::default_logger()) {}
  void dropTheTestsOwn() const {
    spdlog::drop_all();
    spdlog::set_default_logger(startingDefault);
  }

 private:
  std::shared_ptr<spdlog::logger> startingDefault;
};

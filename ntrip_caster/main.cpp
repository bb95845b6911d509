// ntrip_caster: a small NTRIP 1.0 caster that DRAVO2 starts on the engineer's own machine. With its four
// options it listens and logs its events on standard error; without any it answers "ver" on standard input with
// its version and listens nowhere. It never outlives the process that started it.
//
// Its command line is there for every user of the machine to read. So the password may come instead in the
// environment variable NTRIP_CASTER_PASSWORD, which it takes and wipes at once; "-p" wins over it.
#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <sys/prctl.h>

#include "caster.h"
#include "caster_log.h"
#include "options.h"

namespace {

int answerVersion() {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "ver") {
      std::printf("ntrip_caster %s\n", NTRIP_CASTER_VERSION);
      return 0;
    }
  }
  return 0;
}

constexpr char kPasswordVariable[] = "NTRIP_CASTER_PASSWORD";

// The password of the environment, wiped where the process's environment can be read and then removed.
QString takePasswordFromEnvironment() {
  char* value = std::getenv(kPasswordVariable);
  if (value == nullptr) return QString();
  const QString password = QString::fromLocal8Bit(value);
  std::memset(value, 0, std::strlen(value));
  ::unsetenv(kPasswordVariable);
  return password;
}

}  // namespace

int main(int argc, char** argv) {
  const QString environmentPassword = takePasswordFromEnvironment();
  // Ends with its parent: no caster is left listening after DRAVO2 or a test has gone.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  QCoreApplication app(argc, argv);
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  if (arguments.isEmpty()) return answerVersion();
  if (!environmentPassword.isNull() && !arguments.contains(QStringLiteral("-p"))) {
    arguments << QStringLiteral("-p") << environmentPassword;
  }

  caster::Options options;
  QString error;
  if (!caster::readOptions(arguments, &options, &error)) {
    caster::logWarning(error);
    return 2;
  }
  caster::Caster server({options.user.toUtf8(), options.password.toUtf8()}, options.maxConnections);
  if (!server.listen(options.host, options.port)) {
    caster::logWarning(QStringLiteral("Cannot listen on %1:%2: %3")
                           .arg(options.host.toString())
                           .arg(options.port)
                           .arg(server.errorString()));
    return 1;
  }
  caster::logInfo(QStringLiteral("Caster listening on %1:%2").arg(options.host.toString()).arg(server.port()));
  return app.exec();
}

// The real program on a virtual X server, connected as a user connects it (Device > Connect) to a module played on
// a pseudo-terminal: a termination request ends it also when the module goes away while it closes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>

#include <QSettings>
#include <QTemporaryDir>
#include <csignal>

#include "display_user.h"
#include "pseudo_terminal.h"
#include "qt_printers.h"
#include "running_copy.h"
#include "serial_port_list.h"
#include "startup.h"
#include "virtual_display.h"

namespace dv::test {
namespace {

// A screen no predefined layout is for: no view shows at start.
constexpr int kClosingScreenWidth = 1280, kClosingScreenHeight = 1024, kClosingDotsPerInch = 96;
// The module goes away this long after the request, while the program closes.
constexpr unsigned long kHangUpAfterMs = 20;

bool anyLogHolds(const QDir& folder, const QString& text) {
  for (const QString& log : programLogs(folder)) {
    if (readAll(folder.filePath(log)).contains(text)) return true;
  }
  return false;
}

TEST(ProgramClosing, ATerminationRequestEndsItWhenTheModuleGoesAwayMeanwhile) {
  if (!VirtualDisplay::installed()) GTEST_SKIP() << "no virtual X server (Xvfb) installed";
  VirtualDisplay display(QSize(kClosingScreenWidth, kClosingScreenHeight), kClosingDotsPerInch);
  ASSERT_FALSE(display.name().isEmpty());
  PseudoTerminal module;
  ASSERT_FALSE(module.path.isEmpty());
  // The copy must not inherit the module's end: it would hold the line open after the module hangs up.
  for (int end : {module.module, module.slave}) ASSERT_EQ(::fcntl(end, F_SETFD, FD_CLOEXEC), 0);
  QTemporaryDir programFolder, startFolder;
  const QDir program(programFolder.path()), logs(program.filePath("logFile"));
  const QString copy = installCopy(program);
  // The pseudo-terminal is offered after the system's ports; the connection takes it.
  ASSERT_TRUE(program.mkdir("Config"));
  QSettings(program.filePath("Config/Config.ini"), QSettings::IniFormat)
      .setValue("COMPORT/SelectedCOM", listSerialPorts().size());

  RunningCopy running(copy, startFolder.path(),
                      displayCopyEnvironment(display.name(), {QByteArray(kExtraPortsVariable) + '=' +
                                                              QFile::encodeName(module.path)}));
  DisplayUser user(display.name());
  ASSERT_TRUE(user.connected());
  xcb_window_t window = 0;
  ASSERT_TRUE(pollUntil([&] { return (window = user.window(versionedTitle())) != 0; }, kStartTimeout));
  user.focus(window);
  // "File" opens; right of it "Device" opens at its first entry, "Connect".
  user.type(window, {{'f', true}, {XK_Right}, {XK_Return}});
  ASSERT_TRUE(pollUntil([&] { return anyLogHolds(logs, "Connected to " + module.path); }, kStartTimeout))
      << running.written().toStdString();
  EXPECT_EQ(running.glObjects(), QStringList());

  ASSERT_TRUE(running.signal(SIGTERM));
  QThread::msleep(kHangUpAfterMs);
  module.closeModule();
  const int status = running.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace dv::test

// The real program on a screen as a user's (a virtual X server, 1920 x 1080 at 96 dpi), run as root the way a
// container and the CI run it. The map's web engine refuses root with its sandbox on and would end the program:
// the map says why it shows no page instead, and every other view goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QSettings>
#include <QTemporaryDir>

#include "display_user.h"
#include "qt_printers.h"
#include "running_copy.h"
#include "screen_layouts.h"
#include "screens.h"
#include "startup.h"
#include "virtual_display.h"

namespace dv::test {
namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080, kDotsPerInch = 96, kScalePercent = 100;
const QString kRootNotice = QStringLiteral("[warning] The online map is not available when DRAVO2 runs as root");
// Restoring a layout names the console's view in the log.
const QString kLayoutRestored = QStringLiteral("[debug] Console");

// How many lines of the program's logs in `folder` end with `text`.
int logLines(const QDir& folder, const QString& text) {
  int lines = 0;
  for (const QString& log : programLogs(folder)) {
    for (const QString& line : readAll(folder.filePath(log)).split('\n')) lines += line.endsWith(text) ? 1 : 0;
  }
  return lines;
}

// The titles of the views a layout group shows.
QStringList layoutViews(QSettings& settings, const QString& group) {
  QStringList titles;
  settings.beginGroup(group + "/MDI");
  for (const QString& key : settings.childKeys()) {
    if (!key.endsWith("_y")) titles << key;
  }
  settings.endGroup();
  titles.sort();
  return titles;
}

bool endsNormally(RunningCopy& copy) {
  if (!copy.signal(SIGTERM)) return false;
  const int status = copy.waitExit();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ProgramOnDisplay, AsRootTheMapSaysWhyItShowsNoPageAndEveryOtherViewGoesOn) {
  if (::geteuid() != 0) GTEST_SKIP() << "the case is root's";
  if (!VirtualDisplay::installed()) GTEST_SKIP() << "no virtual X server (Xvfb) installed";
  VirtualDisplay display(QSize(kScreenWidth, kScreenHeight), kDotsPerInch);
  ASSERT_FALSE(display.name().isEmpty());
  QTemporaryDir programFolder, startFolder;
  const QDir program(programFolder.path()), logs(program.filePath("logFile"));
  const QString copy = installCopy(program);
  const QString config = program.filePath("Config/Config.ini");
  const QString firstStartKey = firstStartKeyFor({kScreenWidth, kScreenHeight, kScalePercent});
  QSettings builtIn(QString::fromLatin1(kLayoutFile), QSettings::IniFormat);
  const QStringList layoutOne = layoutViews(builtIn, layoutGroupFor({kScreenWidth, kScreenHeight, kScalePercent}, 1));
  ASSERT_TRUE(layoutOne.contains("Online Map"));

  // The first start on this screen shows Layout 1, the map with it, and records the layout once shown.
  {
    RunningCopy first(copy, startFolder.path(), displayCopyEnvironment(display.name()));
    EXPECT_TRUE(pollUntil([&] { return logLines(logs, kRootNotice) == 1; }, kStartTimeout));
    EXPECT_TRUE(pollUntil([&] { return QSettings(config, QSettings::IniFormat).value(firstStartKey).toBool(); },
                          kStartTimeout));
    EXPECT_TRUE(first.running());
    EXPECT_EQ(first.glObjects(), QStringList());
    EXPECT_TRUE(endsNormally(first));
  }

  // A later start with no view open, as a start that ended at the map left it; the user opens the map and then
  // Layout 1 from the menus.
  QSettings(config, QSettings::IniFormat).remove("Geometry/MDI");
  for (const QString& log : programLogs(logs)) ASSERT_TRUE(QFile::remove(logs.filePath(log)));
  RunningCopy second(copy, startFolder.path(), displayCopyEnvironment(display.name()));
  DisplayUser user(display.name());
  ASSERT_TRUE(user.connected());
  xcb_window_t window = 0;
  ASSERT_TRUE(pollUntil([&] { return (window = user.window(versionedTitle())) != 0; }, kStartTimeout));
  user.focus(window);
  // "View" opens at its first entry; "Online Map" is the seventh shown (the second antenna's views are hidden
  // without a connection).
  user.type(window, {{'v', true}, {XK_Down}, {XK_Down}, {XK_Down}, {XK_Down}, {XK_Down}, {XK_Down}, {XK_Return}});
  EXPECT_TRUE(pollUntil([&] { return logLines(logs, kRootNotice) == 1; }, kStartTimeout));
  // "Window" has no key of its own: "Help" opens, left of it is "Window", whose third entry "Default Layout"
  // opens at "Layout 1".
  const int restoredBefore = logLines(logs, kLayoutRestored);
  user.type(window, {{'h', true}, {XK_Left}, {XK_Down}, {XK_Down}, {XK_Right}, {XK_Return}});
  EXPECT_TRUE(pollUntil([&] { return logLines(logs, kLayoutRestored) > restoredBefore; }, kStartTimeout));
  EXPECT_TRUE(second.running());
  EXPECT_TRUE(savePicture(QPixmap::fromImage(user.picture()), "online_map_as_root"));
  EXPECT_EQ(second.glObjects(), QStringList());
  EXPECT_TRUE(endsNormally(second));
  QSettings saved(config, QSettings::IniFormat);
  EXPECT_EQ(layoutViews(saved, QString::fromLatin1(kUserLayoutGroup)), layoutOne);
}

}  // namespace
}  // namespace dv::test

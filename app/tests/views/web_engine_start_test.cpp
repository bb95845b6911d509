// What would end the program if the map's web engine started, and the notice the map shows instead.
#include "web_engine_start.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "map_page_driver.h"
#include "screens.h"

namespace {

TEST(WebEngineStart, RootWithTheSandboxOnOrNoHelperProgramAnywhereIsAnObstacle) {
  QTemporaryDir withHelper, empty;
  QFile helper(withHelper.filePath("QtWebEngineProcess"));
  ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
  helper.close();
  const QString asRoot = "when DRAVO2 runs as root";
  const QString noHelper = "without the web engine's helper program QtWebEngineProcess";
  struct Case {
    const char* what;
    bool root;
    QStringList variables;  // NAME=value
    QStringList arguments;
    QStringList folders;
    QString obstacle;
  };
  const QStringList found{empty.path(), withHelper.path()};
  const Case cases[] = {
      {"a user", false, {}, {}, found, ""},
      {"root", true, {}, {}, found, asRoot},
      {"root, the sandbox variable set empty", true, {"QTWEBENGINE_DISABLE_SANDBOX="}, {}, found, ""},
      {"root, the sandbox variable 0", true, {"QTWEBENGINE_DISABLE_SANDBOX=0"}, {}, found, ""},
      {"root, the switch among the flags", true, {"QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox"}, {},
       found, ""},
      {"root, a longer flag", true, {"QTWEBENGINE_CHROMIUM_FLAGS=--no-sandboxing"}, {}, found, asRoot},
      {"root, the switch as an argument", true, {}, {"DRAVO2", "--no-sandbox"}, found, ""},
      {"no helper in the folders", false, {}, {}, {empty.path()}, noHelper},
      {"no helper where the variable says", false, {"QTWEBENGINEPROCESS_PATH=" + empty.filePath("none")}, {},
       {empty.path()}, noHelper},
      {"the helper where the variable says", false, {"QTWEBENGINEPROCESS_PATH=" + helper.fileName()}, {},
       {empty.path()}, ""},
      {"root and no helper: root is said", true, {}, {}, {}, asRoot},
  };
  for (const Case& c : cases) {
    WebEngineStartConditions conditions{c.root, {}, c.arguments, c.folders};
    for (const QString& variable : c.variables) {
      conditions.environment.insert(variable.section('=', 0, 0), variable.section('=', 1));
    }
    EXPECT_EQ(webEngineStartObstacle(conditions), c.obstacle) << c.what;
  }
}

TEST(WebEngineStart, TheMapShowsTheNoticeInPlaceOfItsPage) {
  const QString notice = mapUnavailableNotice("when DRAVO2 runs as root");
  EXPECT_EQ(notice, "The online map is not available when DRAVO2 runs as root");
  auto driver = makeNoticeMapPageDriver(notice);
  auto* label = qobject_cast<QLabel*>(driver->widget());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), notice);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  label->resize(600, 310);
  EXPECT_TRUE(saveScreen(label, "online_map_notice"));
}

}  // namespace

// The online map view without a browser: a recording page driver stands in for the web view, so the scripts
// sent, the threshold, the written service page and the loaded addresses are checked directly.
#include "map_web_view_window.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "dv_global.h"
#include "map_user_page.h"
#include "working_folder.h"

namespace {

struct PageLog {
  QList<QUrl> loads;
  QStringList scripts;
};

class RecordingDriver : public MapPageDriver {
 public:
  explicit RecordingDriver(PageLog* log) : log(log) {}
  QWidget* widget() override { return &page; }
  void load(const QUrl& url) override { log->loads << url; }
  void runScript(const QString& script) override { log->scripts << script; }

 private:
  PageLog* log;
  QWidget page;
};

QStringList messages;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; }

class MapViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.entered());
    setMapPageDriverFactory([this] { return std::make_unique<RecordingDriver>(&log); });
    messages.clear();
    previousHandler = qInstallMessageHandler(keepMessage);
  }
  void TearDown() override {
    qInstallMessageHandler(previousHandler);
    setMapPageDriverFactory({});
  }
  void setKey(const QString& key) {
    QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).setValue(QStringLiteral("TianDiMapKey"), key);
  }
  QByteArray userPage() const {
    QFile file(folder.filePath(QStringLiteral("OnlineMap/user.html")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QUrl userPageUrl() const {
    return QUrl::fromLocalFile(QFileInfo(folder.filePath(QStringLiteral("OnlineMap/user.html"))).absoluteFilePath());
  }

  WorkingFolder folder;
  QtMessageHandler previousHandler = nullptr;
  PageLog log;
};

TEST_F(MapViewTest, MarkersLeaveOnlyWhenThePositionMovesBeyondTheThresholdInEitherCoordinate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double latitude, longitude;
    const char* script;  // nullptr: nothing is sent
  };
  const Case cases[] = {
      {51.25, -0.5, "addmarker(-0.50000000,51.25000000)"},  // the first always goes
      {10.0, 20.0, "addmarker(20.00000000,10.00000000)"},
      {10.00004, 20.00004, nullptr},
      {10.00006, 20.0, "addmarker(20.00000000,10.00006000)"},
      {10.00006, 20.00006, "addmarker(20.00006000,10.00006000)"},
      {10.0000601, 20.0000601, nullptr},
      {nan, 20.0, nullptr},
      {10.0, inf, nullptr},
      {90.0, 180.0, "addmarker(180.00000000,90.00000000)"},
      {-90.0, -180.0, "addmarker(-180.00000000,-90.00000000)"},
      {0.0, 0.0, "addmarker(0.00000000,0.00000000)"},
      {-0.0, -0.0, nullptr},
      {-12.345678912, 123.456789123, "addmarker(123.45678912,-12.34567891)"},
  };
  MapWebViewWindow map;
  for (const Case& c : cases) {
    const int before = log.scripts.size();
    map.addMarker(c.latitude, c.longitude);
    if (c.script == nullptr) {
      EXPECT_EQ(log.scripts.size(), before) << c.latitude << ", " << c.longitude;
    } else {
      ASSERT_EQ(log.scripts.size(), before + 1) << c.script;
      EXPECT_EQ(log.scripts.last(), QString::fromLatin1(c.script));
    }
  }
}

TEST_F(MapViewTest, ClearingOrReloadingKeepsTheLastMarkerSoAStandingReceiverAddsNothing) {
  MapWebViewWindow map;
  map.addMarker(10.0, 20.0);
  map.removeOverlay();
  EXPECT_EQ(log.scripts.last(), QStringLiteral("remove_overlay()"));
  map.addMarker(10.00001, 20.00001);
  map.loadMap(MapWebViewWindow::kOpenStreetMap);
  map.addMarker(10.0, 20.0);
  EXPECT_EQ(log.scripts, (QStringList{"addmarker(20.00000000,10.00000000)", "remove_overlay()"}));
  map.addMarker(10.0, 20.0001);
  EXPECT_EQ(log.scripts.last(), QStringLiteral("addmarker(20.00010000,10.00000000)"));
  EXPECT_EQ(log.loads.last(), QUrl(QStringLiteral("qrc:/OnlineMap/OSM.html")));
}

TEST_F(MapViewTest, TheServicePageCarriesOnlyAnAcceptableKeyAndOnlyItsOwnerMayReadIt) {
  const QByteArray defaultKey(map_user_page::kDefaultKey);
  const QString longest(map_user_page::kMaxKeyLength, QLatin1Char('k'));
  struct Case {
    QString stored;
    QByteArray written;
  };
  const Case cases[] = {
      {QStringLiteral("0123456789abcdefABCDEF0123456789abcdef"), "0123456789abcdefABCDEF0123456789abcdef"},
      {QStringLiteral("short"), "short"},  // after a longer key: nothing of it is left behind
      {QString(), defaultKey},
      {longest, longest.toLatin1()},
      {longest + QLatin1Char('k'), defaultKey},
      {QStringLiteral("abc\"def"), defaultKey},
      {QStringLiteral("abc<script>"), defaultKey},
      {QStringLiteral("abc%2"), defaultKey},
      {QStringLiteral("schl\u00fcssel"), defaultKey},
  };
  MapWebViewWindow map;
  QFile templateFile(QStringLiteral(":/OnlineMap/TianDiMap.html"));
  ASSERT_TRUE(templateFile.open(QIODevice::ReadOnly));
  const QString pageTemplate = QString::fromUtf8(templateFile.readAll());
  ASSERT_TRUE(pageTemplate.contains(QStringLiteral("tk=%1")));
  for (const Case& c : cases) {
    setKey(c.stored);
    messages.clear();
    map.loadMap(MapWebViewWindow::kTianDiTu);
    const QByteArray page = userPage();
    EXPECT_EQ(page, pageTemplate.arg(QString::fromLatin1(c.written)).toLatin1()) << c.stored.toStdString();
    // 0600: the owner (who is the user running the tests) reads and writes, nobody else anything.
    EXPECT_EQ(QFile::permissions(folder.filePath(QStringLiteral("OnlineMap/user.html"))),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(log.loads.last(), userPageUrl());
    if (!c.stored.isEmpty()) {
      for (const QString& message : messages) EXPECT_FALSE(message.contains(c.stored)) << message.toStdString();
    }
  }
}

TEST_F(MapViewTest, AnUnwritablePageFolderIsReportedAndTheFileAddressLoadedAllTheSame) {
  QFile blocker(folder.filePath(QStringLiteral("OnlineMap")));  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  MapWebViewWindow map;
  map.loadMap(MapWebViewWindow::kTianDiTu);
  EXPECT_TRUE(messages.contains(QStringLiteral("NO OPen!!!!!!")));
  EXPECT_EQ(log.loads.last(), userPageUrl());
  EXPECT_TRUE(log.loads.last().isLocalFile());
  EXPECT_TRUE(QFileInfo(log.loads.last().toLocalFile()).isAbsolute());
}

// Run by two more test processes, with LC_ALL of Hong Kong and of Japan (see the test list); in others the
// expected page follows whatever locale the process has.
TEST_F(MapViewTest, TheLocaleChoosesThePageAndAMenuSwitchKeepsTheChoice) {
  const QByteArray locale = qgetenv("LC_ALL");
  const QLocale::Country country = QLocale::system().country();
  const bool chinese = country == QLocale::China || country == QLocale::Taiwan || country == QLocale::HongKong;
  if (locale.startsWith("zh_HK")) {
    ASSERT_TRUE(chinese);
  }
  if (locale.startsWith("ja_JP")) {
    ASSERT_FALSE(chinese);
  }
  const int chosen = chinese ? MapWebViewWindow::kTianDiTu : MapWebViewWindow::kOpenStreetMap;

  MapWebViewWindow map;
  EXPECT_EQ(map.chosenMapType(), chosen);
  ASSERT_EQ(log.loads.size(), 1);
  EXPECT_EQ(log.loads.first(), chinese ? userPageUrl() : QUrl(QStringLiteral("qrc:/OnlineMap/OSM.html")));
  const int other = chinese ? MapWebViewWindow::kOpenStreetMap : MapWebViewWindow::kTianDiTu;
  map.loadMap(other);
  EXPECT_EQ(map.chosenMapType(), chosen);
  // Only a TianDiTu choice reloads its page when the settings change.
  map.applySettings();
  EXPECT_EQ(log.loads.size(), chinese ? 3 : 2);
}

// The program's page on a display: nothing of it is made until its widget is first shown; it then gets the last
// load and the scripts sent since, in order, and everything after goes straight to it.
TEST(MapPageWhenShown, ThePageIsMadeAtTheFirstShowWithTheLastLoadAndTheScriptsSentSince) {
  PageLog log;
  int made = 0;
  auto driver = makeMapPageDriverWhenShown([&] {
    ++made;
    return std::make_unique<RecordingDriver>(&log);
  });
  const QUrl first(QStringLiteral("qrc:/first.html")), second(QStringLiteral("qrc:/second.html"));
  driver->load(first);
  driver->runScript(QStringLiteral("dropped()"));
  driver->load(second);
  driver->runScript(QStringLiteral("a()"));
  driver->runScript(QStringLiteral("b()"));
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(driver->widget());
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(log.loads.isEmpty());

  window.show();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(log.loads, QList<QUrl>{second});
  EXPECT_EQ(log.scripts, (QStringList{"a()", "b()"}));
  ASSERT_EQ(driver->widget()->findChildren<QWidget*>().size(), 1);
  EXPECT_TRUE(driver->widget()->findChildren<QWidget*>().first()->isVisible());

  window.hide();
  window.show();
  driver->load(first);
  driver->runScript(QStringLiteral("c()"));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(log.loads, (QList<QUrl>{second, first}));
  EXPECT_EQ(log.scripts, (QStringList{"a()", "b()", "c()"}));
  driver.reset();  // the page goes with the driver, out of the window
  EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
}

}  // namespace

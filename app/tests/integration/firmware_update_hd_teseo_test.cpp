// The real main window, connected to the device simulator on a pseudo-terminal as an HD8xx0 or a Teseo module,
// loads firmware through the real flasher with each of their pages: what the page chose is what the flasher
// was given, the module holds the image byte for byte, and the port comes back with its control lines.
#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <chrono>
#include <QProcess>

#include "firmware_update_fixture.h"
#include "fw_config_hd8120.h"
#include "fw_config_hdcommon.h"
#include "fw_config_teseo.h"

namespace {

using namespace dv::test;

constexpr int kPackageMs = 30000;
// The bytes in front of the master's image in a package sent with the slave's (after the digest).
constexpr int kAllUserLead = 65536;

class HdTeseoUpdateTest : public FirmwareUpdateTest {
 protected:
  // The simulator as `chip`, its flash files in the test's folder.
  void startModule(const char* chip) {
    device = std::make_unique<flash_test::flash_device>(std::vector<std::string>{
        "--chip", chip, "--flash", folder.filePath("flash.bin").toStdString(), "--slave-flash",
        folder.filePath("slave.bin").toStdString(), "--bootloader", FLASH_SOURCE_DIR "/data/sta9100_bootloader_Bx.bin",
        "--time-limit", "120"});
    ASSERT_FALSE(device->port().empty()) << device->diagnostics();
  }

  // Connected as `model`, the firmware view showing `Page`, once the module has complained of the window's
  // queries, which are no part of a download: every run begins after them.
  template <class Page>
  void showPage(const QString& model) {
    ASSERT_NO_FATAL_FAILURE(connectAs(device->port(), model));
    ASSERT_TRUE(waitFor([&] { return !device->events_starting("error ").empty(); })) << device->diagnostics();
    ASSERT_NO_FATAL_FAILURE(showTheFirmwareView());
    ASSERT_NE(firmware->findChild<Page*>(), nullptr);
  }

  // A cyfm package holding `content`; its path.
  QString package(const QString& name, const QByteArray& content) const {
    const QString image = writeFile(name + ".image", content);
    const QString path = folder.filePath(name);
    EXPECT_EQ(QProcess::execute(FLASH_PYTHON, {FLASH_MAKE_CYFM, image, path}), 0);
    return path;
  }

  QString port() const { return QString::fromStdString(device->port()); }
  QString baud() const { return QString::number(uart->baudRate()); }

  // Runs the page's download like `runToSuccess`; the module found nothing wrong from the start of the run to
  // its last image. (Before and after the run DRAVO2 queries the connected model, which a module waiting for
  // firmware does not expect: what it says about those sentences is no fault of the run.)
  void runCleanly(const QStringList& pageArguments) {
    const double start = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    ASSERT_NO_FATAL_FAILURE(runToSuccess(pageArguments));
    double end = start;
    for (const auto& event : device->timed_events()) {
      if (event.second.rfind("flashed ", 0) == 0) end = event.first;
    }
    EXPECT_GT(end, start);
    for (const auto& event : device->timed_events()) {
      if (event.first > start && event.first <= end && event.second.rfind("error ", 0) == 0) {
        ADD_FAILURE() << event.second;
      }
    }
  }

  // The module as it was left, and the view's picture.
  void finish(const QString& screen) {
    EXPECT_TRUE(saveScreen(firmware, screen));
    device->stop();
    window.reset();
    loggers.dropTheTestsOwn();
    for (const QString& name : QDir("logFile").entryList(QDir::Files)) QFile::remove("logFile/" + name);
  }

  std::unique_ptr<flash_test::flash_device> device;
};

TEST_F(HdTeseoUpdateTest, Hd8120SendsTheMasterAndThenTheSlaveImage) {
  ASSERT_NO_FATAL_FAILURE(startModule("hd8xx0-2"));
  const QByteArray stream = imageBytes(8073);
  const QByteArray master = stream.left(5000);
  const QByteArray slave = stream.mid(5000);
  const QString masterPackage = package("master.cyfm", QByteArray(kAllUserLead, '\xEE') + master);
  const QString slavePackage = package("slave.cyfm", slave);
  const QString config = writeFile("package.cfg",
                                   "image: 2\nrom_list:\n  - rom:\n    file: master.cyfm\n    name: Master\n"
                                   "    begin_address: 0x10000\nimage: 4\nrom_list:\n  - rom:\n    file: slave.cyfm\n"
                                   "    name: Slave\n    begin_address: 0x90000000\n");
  setting("flashtoolHX18T(AA)/_firmwarePath", config);
  ASSERT_NO_FATAL_FAILURE(showPage<QFWConfig_HD8120>("HX18T(AA)"));

  ASSERT_NO_FATAL_FAILURE(runCleanly({"-p", port(), "-b", baud(), "-m", "HX18TAA", "-f", masterPackage, "-s",
                                        slavePackage, "-t", "all_user"}));
  const std::vector<std::string> flashed = device->events_starting("flashed ");
  EXPECT_EQ(flashed, (std::vector<std::string>{"flashed 2 5000", "flashed 4 3073"}));
  EXPECT_TRUE(readWhole(folder.filePath("flash.bin")) == master);
  EXPECT_TRUE(readWhole(folder.filePath("slave.bin")) == slave);
  finish("firmware_update_hd8120_done");
}

TEST_F(HdTeseoUpdateTest, HdCommonSendsThePackageInUserAndInBootMode) {
  const struct {
    const char* mode;
    const char* action;
    int size;
    const char* lastEvent;
  } cases[] = {{"user", "actionUSER", 3000, "finish"}, {"boot", "actionBOOT", 2048, "flashed 2048"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.mode);
    ASSERT_NO_FATAL_FAILURE(startModule("hd8xx0-1"));
    const QByteArray image = imageBytes(row.size);
    const QString path = package(QStringLiteral("%1.cyfm").arg(row.mode), image);
    setting("flashtoolHX13T(AA)/user_firmwarePath", path);
    ASSERT_NO_FATAL_FAILURE(showPage<QFWConfig_HDCommon>("HX13T(AA)"));
    firmware->findChild<QAction*>(row.action)->trigger();

    ASSERT_NO_FATAL_FAILURE(runCleanly({"-m", "HX13TAA", "-f", path, "-b", baud(), "-t", row.mode, "-p", port()}));
    EXPECT_TRUE(device->has_event(row.lastEvent));
    EXPECT_TRUE(readWhole(folder.filePath("flash.bin")) == image);
    finish(QStringLiteral("firmware_update_hdcommon_%1_done").arg(row.mode));
    QFile::remove(folder.filePath("flash.bin"));
  }
  // The path went under the key of the mode it was sent in.
  EXPECT_EQ(QSettings(dv_global::instance()->configPath(), QSettings::IniFormat)
                .value("flashtoolHX13T(AA)/boot_firmwarePath")
                .toString(),
            folder.filePath("boot.cyfm"));
}

// Downloads the flasher refuses: its lines show, the failure in red, and the port comes back as it was.
TEST_F(HdTeseoUpdateTest, RefusedDownloadsShowTheFlashersLinesAndHandThePortBack) {
  const struct {
    const char* legend;
    bool hd8120;        // else the HD common page
    const char* line;   // the flasher's reason
    const char* result;
  } cases[] = {
      {"HD8120 without a checked image", true, "-t", "ret:[258]"},
      {"HD common with a package whose digest is wrong", false, "md5 check is incorrect", "ret:[262]"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    ASSERT_NO_FATAL_FAILURE(startModule(row.hd8120 ? "hd8xx0-2" : "hd8xx0-1"));
    const QString image = writeFile("image.bin", imageBytes(2048));
    const QString spoilt = folder.filePath("spoilt.cyfm");
    ASSERT_EQ(QProcess::execute(FLASH_PYTHON, {FLASH_MAKE_CYFM, image, spoilt, "--bad-digest"}), 0);
    setting("flashtoolHX13T(AA)/user_firmwarePath", spoilt);
    setting("flashtoolHX18T(AA)/_firmwarePath",
            writeFile("package.cfg", "image: 2\nrom_list:\n  - rom:\n    file: spoilt.cyfm\n    name: M\n"
                                     "    begin_address: 0\n"));
    if (row.hd8120) {
      ASSERT_NO_FATAL_FAILURE(showPage<QFWConfig_HD8120>("HX18T(AA)"));
      auto* table = firmware->findChild<QTableWidget*>("tableWidget");
      emit table->horizontalHeader()->sectionClicked(0);
      ASSERT_EQ(table->item(0, 0)->checkState(), Qt::Unchecked);
    } else {
      ASSERT_NO_FATAL_FAILURE(showPage<QFWConfig_HDCommon>("HX13T(AA)"));
    }
    const bool rts = uart->isRequestToSend();
    const bool dtr = uart->isDataTerminalReady();
    QSignalSpy finished(firmware, &QFirmwareDownload::finishedChanged);
    startButton()->click();
    ASSERT_TRUE(waitForTheEnd(finished)) << shownText().toStdString();
    const QString text = shownText();
    EXPECT_TRUE(text.contains(row.line)) << text.toStdString();
    EXPECT_TRUE(text.trimmed().split('\n').last().contains(row.result)) << text.toStdString();
    EXPECT_TRUE(shownHtml().contains("#e40d0a"));
    QTest::qWait(200);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(uart->isOpen());
    EXPECT_EQ(uart->isRequestToSend(), rts);
    EXPECT_EQ(uart->isDataTerminalReady(), dtr);
    EXPECT_FALSE(startButton()->isChecked());
    EXPECT_TRUE(device->events_starting("flashed").empty());
    finish(QStringLiteral("firmware_update_%1_refused").arg(row.hd8120 ? "hd8120" : "hdcommon"));
  }
}

// A Teseo model and what its page passes for it.
struct TeseoCase {
  const char* legend;
  const char* chip;
  const char* model;
  const char* flasherModel;
  const char* area;        // picked before the start, if any
  const char* mode;        // after -b and its value
  const char* fixedBaud;   // the value after -b when the page fixes it
  const char* lastLine;    // a line the flasher shows on the way
  const char* flashed;     // the module's event once the image is in
  const char* screen;
};

const TeseoCase kTeseoCases[] = {
    {"ST8089_recovery", "sta8089", "HX14T(DRAA)", "HX14TDRAA", nullptr, "-t recovery", nullptr, "Upgrade complete",
     "flashed 40000", "firmware_update_st8089_done"},
    {"ST8100_table_model_recovery", "sta8100", "HX8T(AR)", "HX8TAR", nullptr, "-t recovery", nullptr,
     "Checking CRC", "flashed 40000", "firmware_update_st8100_done"},
    {"ST8100_area_module_gnss", "sta8100", "HX8T(AM)", "HX8TAM", "action_GNSS_Upgrade", "-c gnss", nullptr,
     "Sending Firmware", "flashed 1 40000", "firmware_update_st8100_area_done"},
    {"ST9100", "sta9100", "HX8T(AB)", "HX8TAB", nullptr, "", "115200", "STA9100 bootloader image is a placeholder",
     "flashed 40000", "firmware_update_st9100_done"},
};

class TeseoUpdateTest : public HdTeseoUpdateTest, public ::testing::WithParamInterface<TeseoCase> {};

TEST_P(TeseoUpdateTest, TheModuleGetsTheImageWhoseSizeAndCrcThePageShows) {
  const TeseoCase& row = GetParam();
  ASSERT_NO_FATAL_FAILURE(startModule(row.chip));
  const QByteArray image = imageBytes(40000);
  const QString path = writeFile("image.bin", image);
  ASSERT_NO_FATAL_FAILURE(showPage<QFWConfig_Teseo>(row.model));
  auto* page = firmware->findChild<QFWConfig_Teseo*>();
  ASSERT_TRUE(page->useFirmwareFile(path));
  EXPECT_EQ(page->findChild<QLineEdit*>("lineEdit_fw_Size")->text(), "40000");
  if (row.area != nullptr) page->findChild<QAction*>(row.area)->trigger();

  QStringList mode = QString(row.mode).split(' ', Qt::SkipEmptyParts);
  ASSERT_NO_FATAL_FAILURE(runCleanly(QStringList{"-m", row.flasherModel, "-f", path, "-b",
                                                   row.fixedBaud != nullptr ? row.fixedBaud : baud()} +
                                       mode + QStringList{"-p", port()}));
  EXPECT_TRUE(shownText().contains(row.lastLine)) << shownText().toStdString();
  EXPECT_TRUE(device->has_event(row.flashed)) << complaints(*device);
  EXPECT_TRUE(readWhole(folder.filePath("flash.bin")) == image);
  // The path is kept under the area the page reports.
  EXPECT_EQ(QSettings(dv_global::instance()->configPath(), QSettings::IniFormat)
                .value(QStringLiteral("flashtool%1/%2_firmwarePath").arg(row.model, page->downloadMode()))
                .toString(),
            path);
  finish(row.screen);
}

INSTANTIATE_TEST_SUITE_P(Pages, TeseoUpdateTest, ::testing::ValuesIn(kTeseoCases),
                         [](const ::testing::TestParamInfo<TeseoCase>& info) { return std::string(info.param.legend); });

}  // namespace

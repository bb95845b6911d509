// The real main window, connected to the device simulator on a pseudo-terminal as the evaluation board or as an
// AG3335, AG3352 or KT5030 module, loads firmware through the real flasher: the port goes to dravo_flash and
// comes back with its control lines.
#include "firmware_update_fixture.h"

namespace {

using namespace dv::test;

TEST_F(FirmwareUpdateTest, TheBoardIsLoadedThroughTheFlasherAndThePortComesBack) {
  const QByteArray image = imageBytes(kImageSize);
  const QString imagePath = writeFile("image.bin", image);
  flash_test::flash_device device({"--flash", folder.filePath("flash.bin").toStdString(), "--time-limit", "120"});
  ASSERT_FALSE(device.port().empty()) << device.diagnostics();
  const QString port = QString::fromStdString(device.port());
  connectToTheBoard(device.port(), imagePath);
  QSignalSpy finished(firmware, &QFirmwareDownload::finishedChanged);
  const int queriesBefore = versionQueries;

  startButton()->click();
  ASSERT_TRUE(waitForTheEnd(finished)) << shownText().toStdString();

  ASSERT_TRUE(device.wait_for("flashed " + std::to_string(kImageSize), kSlowMs));
  EXPECT_EQ(QFile(folder.filePath("flash.bin")).size(), kImageSize);
  QFile flashed(folder.filePath("flash.bin"));
  ASSERT_TRUE(flashed.open(QIODevice::ReadOnly));
  EXPECT_TRUE(flashed.readAll() == image);

  const QString text = shownText();
  EXPECT_TRUE(text.contains("] HXEVB(00):MCU_Upgrade\n")) << text.toStdString();
  EXPECT_TRUE(shownHtml().contains("#12a6ff"));
  EXPECT_TRUE(text.contains(" Enter flash tool"));
  EXPECT_TRUE(text.contains("dravo_flash upgrade success"));
  EXPECT_TRUE(shownHtml().contains("#92bd6c"));
  EXPECT_FALSE(text.contains("Exit"));
  // The bar moved up through the run to the end.
  ASSERT_GE(barValues.size(), 2);
  EXPECT_TRUE(std::is_sorted(barValues.begin(), barValues.end())) << ::testing::PrintToString(std::vector<int>(barValues.begin(), barValues.end()));
  EXPECT_EQ(barValues.last(), 100);

  // The port is back with its lines; the module was asked its version once more.
  QTest::qWait(200);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_TRUE(uart->isOpen());
  EXPECT_TRUE(uart->isRequestToSend());
  EXPECT_FALSE(uart->isDataTerminalReady());
  EXPECT_TRUE(waitFor([&] { return versionQueries == queriesBefore + 1; }));

  // The log holds the command line and what the flasher said, which shows what it was given.
  const QString log = downloadLog("dravo_flash upgrade success");
  EXPECT_TRUE(log.startsWith(" -R 1 -T 0 -p " + port + " -b 921600 -m HXEVB00 -f " + imagePath + "\r\n"))
      << log.toStdString();
  EXPECT_TRUE(log.contains("[INFO] RTS :1\n"));
  EXPECT_TRUE(log.contains("[INFO] DTR :0\n"));
  const QStringList given = {"-p", port, "-b", "921600", "-m", "HXEVB00", "-f", imagePath};
  for (int index = 0; index < given.size(); ++index) {
    EXPECT_TRUE(log.contains(QStringLiteral("new_argv[%1]:%2\n").arg(index + 1).arg(given[index]))) << index;
  }
  EXPECT_FALSE(log.contains(QStringLiteral("new_argv[%1]:").arg(given.size() + 1)));
  EXPECT_TRUE(log.contains("[PROGRESS] 100.00%"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_TRUE(saveScreen(firmware, "firmware_update_done"));
  EXPECT_EQ(device.stop(), 0) << device.diagnostics();
}

TEST_F(FirmwareUpdateTest, AFailedOrStoppedDownloadShowsItsErrorsAndHandsThePortBack) {
  const struct {
    const char* legend;
    const char* fault;
    bool stop;               // stopped from the window once the image is on its way
    const char* finalLine;   // in the last line the run leaves in the view
  } cases[] = {
      {"erase refused", "status@erase", false, "dravo_flash upgrade fail"},
      // The module never answers the second block, so the stop lands mid-download however slow the machine.
      {"stopped mid-download", "silence@block#2", true, "Exit"},
  };
  const QString imagePath = writeFile("image.bin", imageBytes(kImageSize));
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    flash_test::flash_device device({"--fault", row.fault, "--time-limit", "120"});
    ASSERT_FALSE(device.port().empty()) << device.diagnostics();
    connectToTheBoard(device.port(), imagePath);
    QSignalSpy finished(firmware, &QFirmwareDownload::finishedChanged);
    QSignalSpy portErrors(uart, &QUart::errorOccurred);
    startButton()->click();
    if (row.stop) {
      ASSERT_TRUE(waitForSteps([&] { return !barValues.isEmpty() && barValues.last() > 0; },
                               [&] { return shownText().size(); }))
          << shownText().toStdString();
      startButton()->click();
    }
    ASSERT_TRUE(waitForTheEnd(finished)) << shownText().toStdString();
    QTest::qWait(200);
    const QString text = shownText();
    EXPECT_TRUE(text.trimmed().split('\n').last().contains(row.finalLine)) << text.toStdString();
    EXPECT_TRUE(shownHtml().contains(row.stop ? "#ff6600" : "#e40d0a"));
    if (!row.stop) {
      EXPECT_TRUE(shownHtml().contains("#ff6600"));  // the flasher's own error line
    }
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(uart->isOpen());
    EXPECT_TRUE(uart->isRequestToSend());
    EXPECT_FALSE(uart->isDataTerminalReady());
    for (const QList<QVariant>& error : portErrors) {
      EXPECT_NE(error.at(0).value<QUart::SerialPortError>(), QUart::OpenError);
    }
    EXPECT_FALSE(startButton()->isChecked());
    EXPECT_TRUE(firmware->findChild<QLineEdit*>("lineEdit_firmware_path")->isEnabled());
    window.reset();
    loggers.dropTheTestsOwn();
    barValues.clear();
  }
}

// An AG3335 or AG3352 model: the page reads the package's list, two of its three images are checked, and the
// flasher writes exactly those through the boot ROM and download agent the simulator plays.
struct Ag33xxCase {
  flash_test::chip chip;
  const char* simulated;      // the simulator's --chip
  const char* model;          // connected as
  const char* flasherModel;   // -m
  int rate;                   // the page's download rate
  const char* rateArguments;  // what the page passes for it
  const char* agent;          // the download agent the page names, below the program's folder
};

const Ag33xxCase kAg33xxCases[] = {
    {flash_test::chip::ag3352, "ag3352", "HX23T(AA)", "HX23TAA", 921600, "-b 921600",
     "/firmware/dafile/921600/slave_da_921600.bin"},
    {flash_test::chip::ag3335, "ag3335", "HX2T(DA)", "HX2TDA", 115200, "-b 115200 -l 115200",
     "/firmware//dafile/115200/slave_da_UART.bin"},
};

class Ag33xxUpdateTest : public FirmwareUpdateTest, public ::testing::WithParamInterface<Ag33xxCase> {};

TEST_P(Ag33xxUpdateTest, TheModuleGetsTheCheckedImagesOfItsPackage) {
  const Ag33xxCase& row = GetParam();
  const std::vector<flash_test::package_image> images = {{"bootloader.bin", 0x08000000, 3001},
                                                         {"gnss_firmware.bin", 0x08013000, 7000},
                                                         {"gnss_config.bin", 0x081F0000, 4097}};
  constexpr int kUncheckedRow = 1;
  ASSERT_TRUE(QDir(folder.path()).mkpath("package"));
  QList<QByteArray> contents;
  for (const auto& image : images) {
    contents << imageBytes(static_cast<int>(image.size)).prepend(image.file).left(static_cast<int>(image.size));
    writeFile(QStringLiteral("package/") + image.file, contents.last());
  }
  const QString listPath =
      writeFile("package/flash_download.cfg", QByteArray::fromStdString(flash_test::download_list(images)));
  // The download agent installed beside the flasher (a stand-in of the chip's size).
  const QString agentPath = QCoreApplication::applicationDirPath() + row.agent;
  ASSERT_TRUE(QDir().mkpath(QFileInfo(agentPath).path()));
  QFile agent(agentPath);
  ASSERT_TRUE(agent.open(QIODevice::WriteOnly));
  agent.write(imageBytes(static_cast<int>(flash_test::da_size(row.chip, row.rate))));
  agent.close();

  flash_test::flash_device device(
      {"--chip", row.simulated, "--flash", folder.filePath("flash.bin").toStdString(), "--time-limit", "120"});
  ASSERT_FALSE(device.port().empty()) << device.diagnostics();
  const QString group = QStringLiteral("flashtool%1/").arg(row.model);
  setting(group + "_firmwarePath", listPath);
  setting(group + "_downloadrate", row.rate);
  ASSERT_NO_FATAL_FAILURE(connectAs(device.port(), row.model));
  ASSERT_NO_FATAL_FAILURE(showTheFirmwareView());
  auto* table = firmware->findChild<QTableWidget*>("tableWidget");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 3);
  table->item(kUncheckedRow, 0)->setCheckState(Qt::Unchecked);
  emit table->cellClicked(kUncheckedRow, 0);

  ASSERT_NO_FATAL_FAILURE(runToSuccess(
      QStringList{"-p", QString::fromStdString(device.port()), "-d", QFileInfo(listPath).absolutePath(), "-g",
                  "flash_download.cfg"} +
      QString(row.rateArguments).split(' ') +
      QStringList{"-m", row.flasherModel, "-f", "bootloader.bin,gnss_config.bin", "-s", agentPath}));
  const QByteArray flash = readWhole(folder.filePath("flash.bin"));
  for (int index = 0; index < static_cast<int>(images.size()); ++index) {
    SCOPED_TRACE(images[index].file);
    const int offset = static_cast<int>(images[index].address - flash_test::kFlashBase);
    const QByteArray written = flash.mid(offset, static_cast<int>(images[index].size));
    if (index != kUncheckedRow) {
      EXPECT_TRUE(written == contents[index]);
    } else {
      EXPECT_EQ(written.count('\xff'), written.size());
    }
  }
  EXPECT_TRUE(saveScreen(firmware, QStringLiteral("firmware_update_%1_done").arg(row.simulated)));
  // The boot ROM found nothing wrong, although DRAVO2 asked the module its version before and after the run.
  EXPECT_EQ(device.stop(), 0) << complaints(device);
}

INSTANTIATE_TEST_SUITE_P(Chips, Ag33xxUpdateTest, ::testing::ValuesIn(kAg33xxCases),
                         [](const ::testing::TestParamInfo<Ag33xxCase>& info) {
                           return std::string(info.param.simulated);
                         });

// A KT5030 model, each operation of its page: what the simulator was given is what was chosen.
class Kt5030UpdateTest : public FirmwareUpdateTest {
 protected:
  static constexpr const char* kFlasherModel = "HX6T03";
  static constexpr int kLoaderHeaderSize = 36;  // the loader package's header, which the flasher does not send

  void SetUp() override {
    FirmwareUpdateTest::SetUp();
    device = std::make_unique<flash_test::flash_device>(
        std::vector<std::string>{"--flash", folder.filePath("flash.bin").toStdString(), "--loader",
                                 folder.filePath("loader.bin").toStdString(), "--time-limit", "120"});
    ASSERT_FALSE(device->port().empty()) << device->diagnostics();
  }

  void showThePage() {
    ASSERT_NO_FATAL_FAILURE(connectAs(device->port(), "HX6T(03)"));
    ASSERT_NO_FATAL_FAILURE(showTheFirmwareView());
  }

  QString port() const { return QString::fromStdString(device->port()); }

  std::unique_ptr<flash_test::flash_device> device;
};

// XMODEM keeps its fill: what the module holds is the file, then 0x1A up to the end of the last block.
void expectSentByXmodem(const QByteArray& held, const QByteArray& file) {
  EXPECT_TRUE(held.left(file.size()) == file);
  const QByteArray fill = held.mid(file.size());
  EXPECT_EQ(fill.count('\x1a'), fill.size());
}

TEST_F(Kt5030UpdateTest, DownloadSendsTheLoaderAndTheFirmwareFromTheBootRom) {
  const QByteArray loader = imageBytes(3001).prepend("loader");
  const QByteArray image = imageBytes(5003).prepend("firmware");
  const QString loaderPath = writeFile("loader.pkg", loader);
  const QString imagePath = writeFile("firmware.pkg", image);
  setting("flashtoolHX6T(03)/DL_loaderPath", loaderPath);
  setting("flashtoolHX6T(03)/DL_firmwarePath", imagePath);
  ASSERT_NO_FATAL_FAILURE(showThePage());
  firmware->findChild<QAction*>("actionDownload")->trigger();

  ASSERT_NO_FATAL_FAILURE(runToSuccess(
      {"-p", port(), "-m", kFlasherModel, "-L", loaderPath, "-f", imagePath, "-t", "DL"}));
  expectSentByXmodem(readWhole(folder.filePath("loader.bin")), loader.mid(kLoaderHeaderSize));
  expectSentByXmodem(readWhole(folder.filePath("flash.bin")), image);
  EXPECT_TRUE(device->has_event("verdict success"));
  EXPECT_TRUE(saveScreen(firmware, "firmware_update_kt5030_download_done"));
  EXPECT_EQ(device->stop(), 0) << complaints(*device);
}

TEST_F(Kt5030UpdateTest, UpgradeSendsTheFirmwareWithTheSizeAndCrcThePageShows) {
  // A length that is no multiple of four: the shown CRC covers the last bytes too.
  const QByteArray image = imageBytes(5003).prepend("firmware");
  const QString imagePath = writeFile("firmware.pkg", image);
  setting("flashtoolHX6T(03)/UPG_firmwarePath", imagePath);
  ASSERT_NO_FATAL_FAILURE(showThePage());
  const QString shownSize = firmware->findChild<QLineEdit*>("lineEdit_upg_size")->text();
  const QString shownCrc = firmware->findChild<QLineEdit*>("lineEdit_upg_crc")->text();

  ASSERT_NO_FATAL_FAILURE(
      runToSuccess({"-p", port(), "-b", "460800", "-m", kFlasherModel, "-f", imagePath, "-t", "UPG"}));
  EXPECT_TRUE(readWhole(folder.filePath("flash.bin")) == image);
  const std::vector<std::string> told = device->events_starting("info ");
  ASSERT_EQ(told.size(), 1u);
  const std::string expected = QStringLiteral("info size=%1 crc=0x%2 ")
                                   .arg(shownSize, shownCrc.rightJustified(8, '0'))
                                   .toStdString();
  EXPECT_EQ(told.front().rfind(expected, 0), 0u) << told.front() << " / " << expected;
  EXPECT_EQ(shownSize.toInt(), image.size());
  EXPECT_TRUE(saveScreen(firmware, "firmware_update_kt5030_upgrade_done"));
  EXPECT_EQ(device->stop(), 0) << complaints(*device);
}

TEST_F(FirmwareUpdateTest, AModelWithoutAPageHidesTheViewAndItsActionWarns) {
  flash_test::flash_device device({"--time-limit", "60"});
  openWindow(onePort(QString::fromStdString(device.port())));
  connectWith("HX9T(00)");
  ASSERT_TRUE(action("actionConnect")->isChecked());
  auto* subWindow = window->findChild<QFirmwareDownload*>()->parentWidget();
  EXPECT_TRUE(subWindow->isHidden());
  action("actionQFlashTool")->trigger();
  EXPECT_TRUE(subWindow->isHidden());
  ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.last(), "Warning!: <h3>Model:HX9T(00) not suport Download or not exist!</h3>");
}

}  // namespace

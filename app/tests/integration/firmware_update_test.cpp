// The real main window, connected as the evaluation board to the device simulator on a pseudo-terminal, loads
// firmware through the real flasher: the port goes to dravo_flash and comes back with its control lines.
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>

#include "connection_fixture.h"
#include "firmware_download.h"
#include "firmware_download_info.h"
#include "flash_device.h"
#include "fw_config_gnssevb.h"
#include "quart.h"
#include "screens.h"
#include "status_bar_set.h"
#include "wait_for.h"

namespace {

using namespace dv::test;

const QString kFlashedModel = QStringLiteral("HXEVB(00)");
// The model's version query in the test's catalogue; a module in its boot loader ignores it.
const QByteArray kVersionQuery = "$PRVLVERNO*2C\r\n";
constexpr int kImageSize = 10241;
constexpr int kLinesSetMs = 800;  // the window sets the lines half a second after the open

QByteArray imageBytes(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (int index = 0; index < size; ++index) bytes[index] = static_cast<char>((index * 131 + index / 256) & 0xff);
  return bytes;
}

class FirmwareUpdateTest : public ConnectionTest {
 protected:
  // The catalogue of the test's folder, where the board has a version query.
  void writeCatalogue() {
    QFile source(QStringLiteral(DRAVO_TEST_DATA_DIR) + "/ModeInfo.json");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(source.readAll()).object();
    QJsonArray models = root.value("Model").toArray();
    for (QJsonValueRef model : models) {
      QJsonObject record = model.toObject();
      if (record.value("name").toString() != kFlashedModel) continue;
      record["VER"] = QJsonObject{{"ASCII", QString::fromLatin1(kVersionQuery)}, {"HEX", ""}};
      model = record;
    }
    root["Model"] = models;
    writeFile("Config/ModeInfo.json", QJsonDocument(root).toJson());
  }

  // Connected as the board with RTS raised and DTR lowered, the firmware view shown.
  void connectToTheBoard(const std::string& port, const QString& image) {
    writeCatalogue();
    setting("flashtoolHXEVB(00)/MCU_Upgrade_firmwarePath", image);
    setting("flashtoolHXEVB(00)/MCU_Upgrade_downloadrate", "921600");
    openWindow(onePort(QString::fromStdString(port)));
    uart = window->findChild<QUart*>();
    QObject::connect(uart, &QUart::readyWrite, window.get(), [this](const QByteArray& data) {
      if (data == kVersionQuery) ++versionQueries;
    });
    connectWith(kFlashedModel);
    ASSERT_TRUE(uart->isOpen());
    QTest::qWait(kLinesSetMs);
    auto* status = window->findChild<statusBarSet*>();
    if (!status->rtsBox()->isChecked()) status->rtsBox()->click();
    if (status->dtrBox()->isChecked()) status->dtrBox()->click();
    ASSERT_TRUE(uart->isRequestToSend());
    ASSERT_FALSE(uart->isDataTerminalReady());

    action("actionQFlashTool")->trigger();
    firmware = window->findChild<QFirmwareDownload*>();
    ASSERT_NE(firmware, nullptr);
    ASSERT_NE(firmware->findChild<QFWConfig_GNSSEVB*>(), nullptr);
    EXPECT_TRUE(firmware->isVisible());
    bar = firmware->statusView()->findChild<QProgressBar*>("progressBar");
    QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [this](int value) { barValues << value; });
  }

  QPushButton* startButton() const { return firmware->statusView()->findChild<QPushButton*>("pushButton_start"); }
  QString shownHtml() const { return firmware->statusView()->findChild<QTextEdit*>()->toHtml(); }
  QString shownText() const { return firmware->statusView()->findChild<QTextEdit*>()->toPlainText(); }

  // Runs until the port has been handed back, as long as the run makes progress.
  bool waitForTheEnd(const QSignalSpy& finished) {
    return waitForSteps([&] { return finished.count() > 0; }, [&] { return shownText().size(); });
  }

  // The download log once it holds `expected`.
  QString downloadLog(const QString& expected) const {
    QString text;
    waitFor([&] {
      spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& logger) { logger->flush(); });
      const QStringList files = QDir("logFile").entryList({"[[]Firmware Download]*"}, QDir::Files);
      if (files.size() != 1) return false;
      QFile file("logFile/" + files.first());
      text = file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
      return text.contains(expected);
    });
    return text;
  }

  QUart* uart = nullptr;
  QFirmwareDownload* firmware = nullptr;
  QProgressBar* bar = nullptr;
  QList<int> barValues;
  int versionQueries = 0;
};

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
    spdlog::drop_all();
    barValues.clear();
  }
}

TEST_F(FirmwareUpdateTest, AModelWithoutAPageHidesTheViewAndItsActionWarns) {
  flash_test::flash_device device({"--time-limit", "60"});
  openWindow(onePort(QString::fromStdString(device.port())));
  connectWith("HX8T(AA)");
  ASSERT_TRUE(action("actionConnect")->isChecked());
  auto* subWindow = window->findChild<QFirmwareDownload*>()->parentWidget();
  EXPECT_TRUE(subWindow->isHidden());
  action("actionQFlashTool")->trigger();
  EXPECT_TRUE(subWindow->isHidden());
  ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.last(), "Warning!: <h3>Model:HX8T(AA) not suport Download or not exist!</h3>");
}

}  // namespace

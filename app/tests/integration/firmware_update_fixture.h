// The real main window connected to the device simulator on a pseudo-terminal, its firmware view shown, and
// a run of the real flasher through it up to the hand-back of the port.
#pragma once

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>
#include <atomic>

#include "connection_fixture.h"
#include "firmware_download.h"
#include "firmware_download_info.h"
#include "flash_device.h"
#include "fw_config_gnssevb.h"
#include "package_session.h"
#include "quart.h"
#include "screens.h"
#include "status_bar_set.h"
#include "wait_for.h"

namespace dv::test {

inline const QString kFlashedModel = QStringLiteral("HXEVB(00)");
// The model's version query in the test's catalogue; a module in its boot loader ignores it.
inline const QByteArray kVersionQuery = "$PRVLVERNO*2C\r\n";
inline constexpr int kImageSize = 10241;

inline QByteArray imageBytes(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (int index = 0; index < size; ++index) bytes[index] = static_cast<char>((index * 131 + index / 256) & 0xff);
  return bytes;
}

// The device's own lines, counting the changes asked of them.
class CountedLines : public TerminalLines {
 public:
  int set(int fd, int lines, bool on) override {
    ++sets;
    return TerminalLines::set(fd, lines, on);
  }
  std::atomic<int> sets{0};
};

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

  // Connected as `model` to the simulator on `port`, once the window has set the port's lines.
  void connectAs(const std::string& port, const QString& model) {
    auto* lines = new CountedLines;  // owned by the window's port
    openWindow(onePort(QString::fromStdString(port)), std::unique_ptr<dv::SerialLines>(lines));
    uart = window->findChild<QUart*>();
    QObject::connect(uart, &QUart::readyWrite, window.get(), [this](const QByteArray& data) {
      if (data == kVersionQuery) ++versionQueries;
    });
    connectWith(model);
    ASSERT_TRUE(uart->isOpen());
    // A while after the open the window sets both lines, and then asks the module its version.
    const int byTheOpen = lines->sets;
    ASSERT_TRUE(waitFor([&] { return lines->sets >= byTheOpen + 2; }));
  }

  // The firmware view with the connected model's page.
  void showTheFirmwareView() {
    action("actionQFlashTool")->trigger();
    firmware = window->findChild<QFirmwareDownload*>();
    ASSERT_NE(firmware, nullptr);
    EXPECT_TRUE(firmware->isVisible());
    bar = firmware->statusView()->findChild<QProgressBar*>("progressBar");
    QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [this](int value) { barValues << value; });
  }

  // Connected as the board with RTS raised and DTR lowered, the firmware view shown.
  void connectToTheBoard(const std::string& port, const QString& image) {
    writeCatalogue();
    setting("flashtoolHXEVB(00)/MCU_Upgrade_firmwarePath", image);
    setting("flashtoolHXEVB(00)/MCU_Upgrade_downloadrate", "921600");
    ASSERT_NO_FATAL_FAILURE(connectAs(port, kFlashedModel));
    auto* status = window->findChild<statusBarSet*>();
    if (!status->rtsBox()->isChecked()) status->rtsBox()->click();
    if (status->dtrBox()->isChecked()) status->dtrBox()->click();
    ASSERT_TRUE(uart->isRequestToSend());
    ASSERT_FALSE(uart->isDataTerminalReady());
    ASSERT_NO_FATAL_FAILURE(showTheFirmwareView());
    ASSERT_NE(firmware->findChild<QFWConfig_GNSSEVB*>(), nullptr);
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

  // Starts the page's download and runs it to the hand-back: the flasher succeeded, it was given the window's
  // lines and then exactly `pageArguments`, and the port came back once with its lines as they were.
  void runToSuccess(const QStringList& pageArguments) {
    const bool rts = uart->isRequestToSend();
    const bool dtr = uart->isDataTerminalReady();
    QSignalSpy finished(firmware, &QFirmwareDownload::finishedChanged);
    startButton()->click();
    ASSERT_TRUE(waitForTheEnd(finished)) << shownText().toStdString();
    EXPECT_TRUE(shownText().contains("dravo_flash upgrade success")) << shownText().toStdString();
    const QString log = downloadLog("dravo_flash upgrade success");
    const QString expected =
        (QStringList{"", "-R", rts ? "1" : "0", "-T", dtr ? "1" : "0"} + pageArguments).join(' ') + "\r\n";
    EXPECT_TRUE(log.startsWith(expected)) << expected.toStdString() << log.left(400).toStdString();
    QTest::qWait(200);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(uart->isOpen());
    EXPECT_EQ(uart->isRequestToSend(), rts);
    EXPECT_EQ(uart->isDataTerminalReady(), dtr);
  }

  QUart* uart = nullptr;
  QFirmwareDownload* firmware = nullptr;
  QProgressBar* bar = nullptr;
  QList<int> barValues;
  int versionQueries = 0;
};

// The simulator's complaints, for a failure message.
inline std::string complaints(const flash_test::flash_device& device) {
  std::string text = device.diagnostics();
  for (const std::string& event : device.events_starting("error ")) text += event + "\n";
  return text;
}

inline QByteArray readWhole(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace dv::test

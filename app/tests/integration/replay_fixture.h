// Recordings replayed through the real main window, started from the connection dialog's File page and driven
// tick by tick through the replay bar's timer slot; what the replay bar hands on and what the store reads back.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

#include "connection_fixture.h"
#include "database/qnmeaapisender.h"
#include "pseudo_terminal.h"
#include "replay_bar.h"
#include "screens.h"
#include "store_read_back.h"

namespace dv::test {

inline const QString kNmeaCapture = QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log");
inline const QString kRtcmStream = QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9t-rtcm3.log");

inline QByteArray content(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ReplayTest : public ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    openWindow({});
    bar = window->replay();
    QObject::connect(bar, &ReplayBar::sendData2Parser, [this](const QByteArray& chunk) { chunks << chunk; });
    QObject::connect(bar, &ReplayBar::sendData2Parser, [this] { positions << bar->slider()->value(); });
    QObject::disconnect(&modalPoll, nullptr, nullptr, nullptr);
    QObject::connect(&modalPoll, &QTimer::timeout, [this] { answerFileDialog(); });
    store = window->findChild<QNMEAAPISender*>();
    readBack = std::make_unique<StoreReadBack>(store);
  }

  // The connection dialog gets the File page with `path` and the mode; a message box is recorded and closed.
  void answerFileDialog() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages << box->windowTitle() + QStringLiteral(": ") + box->text();
      box->close();
      return;
    }
    auto* dialog = qobject_cast<device_info*>(modal);
    if (dialog == nullptr) return;
    dialog->findChild<QLineEdit*>("lineEdit_FilePath")->setText(path);
    dialog->findChild<QRadioButton*>(defaultMode ? "radioButton_DefaultMode" : "radioButton_SpecializedMode")
        ->setChecked(true);
    dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
  }

  // Starts the replay of `file` from the bar's play button, at speed item `speed`.
  void startReplay(const QString& file, bool defaultModeChosen, int speed) {
    path = file;
    defaultMode = defaultModeChosen;
    bar->speedBox()->setCurrentIndex(speed);
    chunks.clear();
    positions.clear();
    bar->playButton()->click();
  }

  // Ticks until the file has been read and one empty chunk followed; false when it never ends. A full parser
  // centre holds a tick back, and the bar then reads nothing: each tick first waits for room, however long a
  // busy machine takes to make it, so that every tick counted reads.
  bool tickToTheEnd(int size) {
    const int chunkSize = bar->speedBox()->currentData().toInt();
    for (int ticks = 0; ticks <= size / chunkSize + 2; ++ticks) {
      if (!bar->isPlaying()) return false;
      if (!waitUntil([&] { return window->parserHasRoom(); })) return false;
      bar->onTick();
      if (!chunks.isEmpty() && chunks.last().isEmpty()) return true;
    }
    return false;
  }

  QByteArray joined() const {
    QByteArray all;
    for (const QByteArray& chunk : chunks) all += chunk;
    return all;
  }

  ReplayBar* bar = nullptr;
  QNMEAAPISender* store = nullptr;
  QString path;
  bool defaultMode = true;
  QList<QByteArray> chunks;
  QList<int> positions;
  std::unique_ptr<StoreReadBack> readBack;
};

}  // namespace dv::test

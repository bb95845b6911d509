// Recordings replayed through the real main window, started from the connection dialog's File page and driven
// tick by tick through the replay bar's timer slot; what the replay bar hands on and what the store reads back.
#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

#include "connection_fixture.h"
#include "database/qnmeaapisender.h"
#include "pseudo_terminal.h"
#include "replay_bar.h"
#include "screens.h"
#include "wait_for.h"

namespace dv::test {

inline const QString kNmeaCapture = QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log");
inline const QString kRtcmStream = QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9t-rtcm3.log");
// Long enough for several ticks of the store, which would read back anything that came late.
constexpr int kQuietMs = 800;

inline QByteArray content(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Epochs the NMEA front end makes of `bytes` on its own.
inline int epochsOf(const QByteArray& bytes) {
  int epochs = 0;
  Q_NMEA reference;
  QObject::connect(&reference, &Q_NMEA::nmeaFrameGet, [&](nmea_s&) { ++epochs; });
  for (const char byte : bytes) reference.input(byte);
  return epochs;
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
    QObject::connect(store, &QNMEAAPISender::qNMEAChanged, [this](const QList<nmea_s>& list) {
      if (!list.isEmpty()) readBacks << list.size();
    });
    QObject::connect(store, &QNMEAAPISender::recordingRead, [this](const EpochRecording& recording) {
      if (!recording.isEmpty()) readBacks << recording.size();
    });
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

  // Ticks until the file has been read and one empty chunk followed; false when it never ends.
  bool tickToTheEnd(int size) {
    const int chunkSize = bar->speedBox()->currentData().toInt();
    for (int ticks = 0; ticks <= size / chunkSize + 2; ++ticks) {
      if (!bar->isPlaying()) return false;
      // A full parser centre holds the tick back: let it work.
      if (!window->parserHasRoom()) QTest::qWait(1);
      bar->onTick();
      if (!chunks.isEmpty() && chunks.last().isEmpty()) return true;
    }
    return false;
  }

  // Waits for the store's first read-back, step by step as a busy machine lets it open, write and read: the
  // bound applies to each step, not to the whole.
  bool waitForReadBack() {
    return waitForSteps([&] { return !readBacks.isEmpty(); },
                        [&] { return std::make_pair(store->isOpen(), store->epochsTaken()); });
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
  QList<int> readBacks;
};

}  // namespace dv::test

// The main window's replay of a recorded file: the replay bar's requests, the connection dialog's mode choice
// and the way back to the idle state.
#include <QAction>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>

#include "device_info.h"
#include "mainwindow.h"
#include "replay_bar.h"
#include "status_bar_set.h"
#include "ui_mainwindow.h"

void MainWindow::wireReplay() {
  connect(replayBar, &ReplayBar::StopReplay, replayBar, [this] { quitReplay(); }, Qt::DirectConnection);
  connect(replayBar, &ReplayBar::StartReplay, replayBar, [this] {
        startReplay();
        resetImuViews();
      }, Qt::DirectConnection);
  connect(replayBar, &ReplayBar::dravologsignals, this, &MainWindow::onReplaySignal);
  connect(replayBar, &ReplayBar::sliderChanged, this, [this](int state) {
    if (state == 1) clearAllData();
  });
  connect(deviceInfo, &device_info::sigDefaultMode, this, &MainWindow::onModeChoice);
  connect(deviceInfo, &device_info::sigGetSetModeConfig, this, &MainWindow::onModeFlag);
  connect(deviceInfo, &device_info::sigCloseOrOpen, replayBar, &ReplayBar::setPlaying);
  connect(replayBar, SIGNAL(sendData2Parser(QByteArray)), this, SLOT(ReadDataFromFile(QByteArray)));
  // A replay waits while the parser centre is full rather than have a chunk dropped.
  replayBar->setRoomGate([this] { return parserHasRoom(); });
}

void MainWindow::resetAfterSource() {
  setChildWidgetsDisabled(replayBar, false);
  setIdleActions();
  gpsWeek = 0;
  parserCenter.clear_cache();  // what is still queued for the parser thread is dropped
}

void MainWindow::quitReplay() {
  emit ConnectState(dv_global::IOType_None);
  if (!ui->actionConnect->isChecked()) releaseLogPlot(true);
  resetAfterSource();
  replayEnded = false;
  statusBar()->showMessage(tr("Quit Replay."));
}

void MainWindow::startReplay() {
  deviceInfo->setStreamType(kStreamFile);
  runConnectionDialog();
}

void MainWindow::replayFromFile() { startReplay(); }

void MainWindow::onModeChoice(bool defaultModeChosen) {
  switchAnalysisLayout(defaultModeChosen);
  modeChanged = true;
  statusBarSet->progressBar()->setVisible(!defaultModeChosen);
  modeAnnounced = true;
}

void MainWindow::onModeFlag(bool defaultModeChosen) {
  defaultMode = defaultModeChosen;
  if (!defaultModeChosen) statusBarSet->setProgress(0, true);
  if (modeAnnounced) statusBar()->showMessage(defaultModeChosen ? tr("Default Mode.") : tr("Specialized Analysis Mode."));
}

void MainWindow::openReplayFile() {
  // Shown for the model with two antennas only.
  setModelActionsVisible(true);
  replayEnded = false;
  if (replayBar->openFile(deviceParam.filePath)) {
    emit ConnectState(dv_global::File);
    setSourceMode(kReplaySource);
    return;
  }
  replayBar->onStopButtonClicked();
  QMessageBox::warning(this, tr("Warning"), tr("Failed to open the replay file."), QMessageBox::Ok);
  resetAfterSource();
}

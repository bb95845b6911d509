// The two log plot windows: fed with the epochs read back from the store, prepared for a connection, set
// aside at a disconnect, restarted after a restart command, and shown and hidden from their menu actions.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTimer>

#include "database/qnmeaapisender.h"
#include "logplot_mainwindow.h"
#include "mainwindow.h"
#include "status_bar_set.h"
#include "ui_mainwindow.h"

namespace {
constexpr int kAfterRestartMs = 100;
constexpr int kPlotProgressComplete = 100;
constexpr int kLastProgressStep = 98;
// What the replay bar tells the log plots.
constexpr int kReplayResumed = 1;
constexpr int kReplayPaused = 2;
constexpr int kReplayStopped = 3;
constexpr int kReplayStartRequested = 4;

// The log plot views with the antenna each one shows.
struct LogPlotView {
  Q_ViewCenter::view view;
  int antenna;
};
constexpr LogPlotView kLogPlotViews[] = {{Q_ViewCenter::view::DRAVO_DVLOG, 0}, {Q_ViewCenter::view::DRAVO_DVLOG_2, 1}};
}  // namespace

QList<logPlot_MainWindow*> MainWindow::logPlotWindows() const {
  QList<logPlot_MainWindow*> windows;
  for (QMdiSubWindow* subWindow : ui->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
    if (auto* window = qobject_cast<logPlot_MainWindow*>(subWindow->widget())) windows.append(window);
  }
  return windows;
}

void MainWindow::setLogPlotSource(logPlot_MainWindow* window, bool fedByMainWindow) {
  window->sourceActive = fedByMainWindow;
  window->analysisMode = !defaultMode;
  window->setAnalysisMode(defaultMode);
}

void MainWindow::wireLogPlots() {
  const std::pair<QAction*, Q_ViewCenter::view> toggles[] = {{ui->actionNlog, Q_ViewCenter::view::DRAVO_DVLOG},
                                                             {ui->actionDRAVOLog_2, Q_ViewCenter::view::DRAVO_DVLOG_2}};
  for (const auto& [action, view] : toggles) {
    if (!viewCenter->isExist(view)) continue;
    connect(action, &QAction::triggered, this, [this, view = view] { toggleLogPlot(view); });
  }
  connect(this, &MainWindow::sigRealTimeTrend, this,
          [this] { QTimer::singleShot(kAfterRestartMs, this, &MainWindow::afterRestart); });
}

void MainWindow::toggleLogPlot(Q_ViewCenter::view view) {
  QMdiSubWindow* subWindow = viewCenter->get(view);
  auto* window = viewWidget<logPlot_MainWindow>(view);
  if (subWindow == nullptr || window == nullptr) return;
  if (subWindow->isHidden()) {
    subWindow->show();
    window->show();
    if (window->closed && dbSender->isOpen()) {
      window->clearDataOrigin();
      window->resetSeries();
      window->startTimers();
    }
  } else {
    subWindow->hide();
    window->stopTimers();
    window->closeDatabase();
    window->closed = true;
  }
}

void MainWindow::feedLogPlots(const QList<nmea_s>& epochs) {
  for (const LogPlotView& entry : kLogPlotViews) {
    auto* window = viewWidget<logPlot_MainWindow>(entry.view);
    if (window == nullptr || viewCenter->isHide(entry.view)) continue;
    const auto antenna = static_cast<std::size_t>(entry.antenna);
    if (defaultMode) {
      for (const nmea_s& element : epochs) {
        if (element.nmea_source == nmea_s::source_nmea && !element.sat_tables[antenna].isEmpty()) {
          window->appendEpoch(element, entry.antenna);
        }
      }
    } else if (!epochs.first().sat_tables[antenna].isEmpty()) {
      window->setEpochList(epochs, entry.antenna);
    }
  }
}

void MainWindow::feedLogPlots(const EpochRecording& recording) {
  if (recording.isEmpty() && recording.epochsLeftOut() == 0) return;
  for (const LogPlotView& entry : kLogPlotViews) {
    auto* window = viewWidget<logPlot_MainWindow>(entry.view);
    if (window == nullptr || viewCenter->isHide(entry.view)) continue;
    if (recording.isEmpty() || recording.hasSatellites(0, entry.antenna)) window->setEpochRecording(recording, entry.antenna);
  }
}

void MainWindow::prepareLogPlotsForConnection() {
  for (logPlot_MainWindow* window : logPlotWindows()) {
    setLogPlotSource(window, true);
    window->clearDataOrigin();
    window->resetSeries();
    window->startTimers();
  }
}

logPlot_MainWindow* MainWindow::firstLogPlot() const {
  const QList<logPlot_MainWindow*> windows = logPlotWindows();
  return windows.isEmpty() ? nullptr : windows.first();
}

void MainWindow::releaseLogPlot(bool fedByMainWindow) {
  logPlot_MainWindow* window = firstLogPlot();
  if (window == nullptr) return;
  setLogPlotSource(window, fedByMainWindow);
  window->stopTimers();
  window->closeDatabase();
  window->closed = false;
}

void MainWindow::clearLogPlots() {
  for (const LogPlotView& entry : kLogPlotViews) {
    if (auto* window = viewWidget<logPlot_MainWindow>(entry.view)) window->clearDataOrigin();
  }
}

void MainWindow::afterRestart() {
  if (ui->actionConnect->isChecked()) return;
  logPlot_MainWindow* window = firstLogPlot();
  if (window == nullptr) return;
  setLogPlotSource(window, true);
  window->clearDataOrigin();
  window->resetSeries();
  window->startTimers();
}

void MainWindow::onReplaySignal(int sig) {
  if (ui->actionConnect->isChecked() || !modeChanged) return;
  modeChanged = false;
  logPlot_MainWindow* window = firstLogPlot();
  if (window == nullptr) return;
  if (!defaultMode) connect(window, &logPlot_MainWindow::sigprogressBar, this, &MainWindow::onLogPlotProgress);
  setLogPlotSource(window, true);
  switch (sig) {
    case kReplayResumed:
      window->startTimers();
      break;
    case kReplayPaused:
      window->stopTimers();
      break;
    case kReplayStopped:
      window->stopTimers();
      window->closeDatabase();
      window->closed = false;
      break;
    case kReplayStartRequested:
      window->clearDataOrigin();
      window->resetSeries();
      window->startTimers();
      break;
    default:
      break;
  }
}

void MainWindow::onLogPlotProgress(bool full) {
  const int value = statusBarSet->progressBar()->value();
  if (full) {
    if (value == kPlotProgressComplete) statusBarSet->setProgress(kPlotProgressComplete, false);
  } else if (value <= kLastProgressStep) {
    statusBarSet->setProgress(value + 1, false);
  }
}

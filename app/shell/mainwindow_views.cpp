// The 300 ms refresh that hands the window's epoch and the latest PRVL and PSTM values to the views. The views
// are reached by number through the view registry; each view's calls join here with the view.
#include <QProgressBar>
#include <QSettings>

#include "mainwindow.h"
#include "protocol_mask.h"
#include "status_bar_set.h"

namespace {
// The progress bar creeps towards this while a replay is parsed; the read-back completes it.
constexpr int kProgressCreepLimit = 99;
}  // namespace

void MainWindow::refresh() {
  dv_global* global = dv_global::instance();
  if (global->currentIO() == dv_global::IOType_None) return;
  protocolMask = readProtocolMask(QSettings(global->configPath(), QSettings::IniFormat), protocolMask);
  updateViews(epoch);
  // The data view (when shown) takes `prvl` and `pstm` here, the module information the two version texts.
  if (!defaultMode) {
    const int progress = statusBarSet->progressBar()->value();
    if (progress < kProgressCreepLimit) statusBarSet->setProgress(progress + 1, true);
  }
}

void MainWindow::updateViews(const nmea_s&) {
  // Each view takes its share of the epoch here: the sky and signal views an antenna's satellites, the map
  // the position (only when valid), the data view the whole epoch, the dashboards speed, height and course.
}

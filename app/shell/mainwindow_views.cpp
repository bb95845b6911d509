// Feeding the views: the 300 ms refresh hands the window's own copies of the latest epoch, PRVL and PSTM
// values to the views, and the epochs read back from the store update that epoch. The views are reached by
// number through the view registry; each view's calls join here with the view.
#include <QProgressBar>
#include <QSettings>

#include "mainwindow.h"
#include "protocol_mask.h"
#include "status_bar_set.h"

namespace {
// The progress bar creeps towards this while a replay is parsed; the read-back completes it.
constexpr int kProgressCreepLimit = 99;
constexpr int kProgressComplete = 100;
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

void MainWindow::onDatabaseEpochs(const QList<nmea_s>& epochs) {
  if (epochs.isEmpty()) return;
  if (!defaultMode) {
    statusBarSet->setProgress(kProgressComplete, true);
    // The visible log plots take the whole list here.
    return;
  }
  epoch = epochs.last();
  // An antenna without satellites in the newest epoch shows those of the newest earlier epoch that has them.
  for (int antenna = 0; antenna < nmea_s::kAntennaCount; ++antenna) {
    if (!epoch.sat_tables[antenna].isEmpty()) continue;
    for (int i = epochs.size() - 2; i >= 0; --i) {
      if (!epochs[i].sat_tables[antenna].isEmpty()) {
        epoch.sat_tables[antenna] = epochs[i].sat_tables[antenna];
        break;
      }
    }
  }
  dv_global* global = dv_global::instance();
  global->latitude = epochs.last().latitude.value;
  global->longitude = epochs.last().longitude.value;
  global->altitude = epochs.last().altitude.value;
  // Each epoch in order goes to the deviation map here, and the NMEA ones to the visible log plots.
}

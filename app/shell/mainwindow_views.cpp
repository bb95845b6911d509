// The 300 ms refresh that hands the window's epoch and the latest PRVL and PSTM values to the views. The views
// are reached by number through the view registry; each view's calls join here with the view.
#include <QProgressBar>
#include <QSettings>

#include "advanced_info.h"
#include "data_view.h"
#include "instrument_panel_dialog.h"
#include "map_web_view_window.h"
#include "mainwindow.h"
#include "protocol_mask.h"
#include "signal_level_main_window.h"
#include "sky_view_widget.h"
#include "status_bar_set.h"
#include "ui_mainwindow.h"

namespace {
// The progress bar creeps towards this while a replay is parsed; the read-back completes it.
constexpr int kProgressCreepLimit = 99;

// The sky view and the signal view of each antenna.
struct SatelliteViews {
  Q_ViewCenter::view sky;
  Q_ViewCenter::view signal;
};
constexpr SatelliteViews kSatelliteViews[nmea_s::kAntennaCount] = {
    {Q_ViewCenter::view::DRAVO_SKY, Q_ViewCenter::view::DRAVO_SIG},
    {Q_ViewCenter::view::DRAVO_SKY_2, Q_ViewCenter::view::DRAVO_SIG_2},
};
}  // namespace

void MainWindow::refresh() {
  dv_global* global = dv_global::instance();
  if (global->currentIO() == dv_global::IOType_None) return;
  protocolMask = readProtocolMask(QSettings(global->configPath(), QSettings::IniFormat), protocolMask);
  updateViews(epoch);
  if (Data* data = shownDataView()) data->updatePRVLData(prvl);
  if (Data* data = shownDataView()) data->updatePSTMData(pstm);
  if (auto* info = viewWidget<AdvancedInfo>(Q_ViewCenter::view::DRAVO_ModInfo)) {
    info->setVersionInfo({firmwareVersionText, subVersionText});
  }
  if (!defaultMode) {
    const int progress = statusBarSet->progressBar()->value();
    if (progress < kProgressCreepLimit) statusBarSet->setProgress(progress + 1, true);
  }
}

void MainWindow::updateViews(const nmea_s& e) {
  // An antenna whose table has become empty leaves its views as they were.
  const bool nmeaSignalIds = e.nmea_source == nmea_s::source_nmea;
  for (int antenna = 0; antenna < nmea_s::kAntennaCount; ++antenna) {
    if (!e.sat_tables[antenna].isEmpty()) updateSatelliteViews(antenna, e.sat_tables[antenna], nmeaSignalIds);
  }
  // A cleared epoch has no position: the map would get a marker at (0°, 0°).
  if (auto* map = viewWidget<MapWebViewWindow>(Q_ViewCenter::view::DRAVO_MAP)) {
    if (e.latitude.valid && e.longitude.valid) map->addMarker(e.latitude.value, e.longitude.value);
  }
  if (Data* data = shownDataView()) data->updateData(e);
  const double ellipsoidHeight = e.altitude.value + e.sep.value;
  if (auto* dashboard = viewWidget<InstrumentPanelDialog>(Q_ViewCenter::view::DRAVO_Dashboard)) {
    dashboard->setData(e.speed.value, ellipsoidHeight, e.cog.value);
  }
  // The second dashboard shows the heading of the dual-antenna model's last heading sentence; while connected
  // it falls back to north unless a new one comes before the next refresh.
  if (!isSecondAntennaModel()) return;
  if (auto* dashboard = viewWidget<InstrumentPanelDialog>(Q_ViewCenter::view::DRAVO_Dashboard_2)) {
    dashboard->setData(e.speed.value, ellipsoidHeight, dashboardHeading);
    if (dashboardHeading > 0 && ui->actionConnect->isChecked()) dashboardHeading = 0;
  }
}

Data* MainWindow::shownDataView() const {
  if (viewCenter->isHide(Q_ViewCenter::view::DRAVO_Data_view)) return nullptr;
  return viewWidget<Data>(Q_ViewCenter::view::DRAVO_Data_view);
}

void MainWindow::updateSatelliteViews(int antenna, const QVector<sig_satinfo_s>& table, bool nmeaSignalIds) {
  if (auto* sky = viewWidget<SkyViewWidget>(kSatelliteViews[antenna].sky)) sky->updateSatellites(table);
  if (auto* signal = viewWidget<SignalLevelMainWindowClass>(kSatelliteViews[antenna].signal)) {
    signal->updateSatellites(table, nmeaSignalIds);
  }
}

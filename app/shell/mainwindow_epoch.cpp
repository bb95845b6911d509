// The window's epoch and its sources: the epochs read back from the store, the module's EPVT messages and,
// while no NMEA epoch exists, the RTCM decoder's observations and station.
#include <algorithm>
#include <array>
#include <memory>

#include "deviation_form.h"
#include "gps_time.h"
#include "lumo_rtk_geometry.h"
#include "lumo_rtk_time.h"
#include "mainwindow.h"
#include "status_bar_set.h"

namespace {
// A finished read-back completes the progress bar of a replay.
constexpr int kProgressComplete = 100;

// Qualities of the epoch counters: RTK fixed and float.
constexpr int kQualityRtkFixed = 4;
constexpr int kQualityRtkFloat = 5;

// Results of a decoder update.
constexpr int kDecodedObservations = 1;
constexpr int kDecodedEphemeris = 2;
constexpr int kDecodedStation = 5;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kLatitude = 0;
constexpr int kLongitude = 1;
constexpr int kHeight = 2;

void setValid(valid_value_s<double_t>& target, double value) {
  target.valid = true;
  target.value = value;
}
}  // namespace

void MainWindow::onDatabaseEpochs(const QList<nmea_s>& epochs) {
  if (epochs.isEmpty()) return;
  if (!defaultMode) {
    statusBarSet->setProgress(kProgressComplete, true);
    feedLogPlots(epochs);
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
  // Each epoch in order goes to the deviation map, and the NMEA ones to the visible log plots.
  if (auto* deviation = viewWidget<Deviation_Form>(Q_ViewCenter::view::DRAVO_Deviation)) {
    for (const nmea_s& element : epochs) deviation->addEpoch(element);
  }
  feedLogPlots(epochs);
}

void MainWindow::onRecordingRead(const EpochRecording& recording) {
  statusBarSet->setProgress(kProgressComplete, true);
  feedLogPlots(recording);
}

// On the parser thread: the week at once, the epoch on the GUI thread.
void MainWindow::onEpvt(const LUMO_RTCM3_MSG_999_EPVT_T& epvt) {
  gpsWeek = epvt.wk_num.value;
  auto copy = std::make_shared<LUMO_RTCM3_MSG_999_EPVT_T>(epvt);
  const QDateTime received = QDateTime::currentDateTimeUtc();
  inbox.addTask([this, copy, received] {
    Q_RTCM3::epvtToNmea(epoch, copy.get());
    // A fix completes a time-to-first-fix measurement that a restart began.
    if (epoch.status) epoch.update_ttff(received, nmea_s::fix_time);
    if (epoch.gnss_quality != 0) ++epoch.fixed_epochs;
    if (epoch.gnss_quality == kQualityRtkFixed) ++epoch.rtk_fixed;
    if (epoch.gnss_quality == kQualityRtkFloat) ++epoch.rtk_float;
    if (auto* deviation = viewWidget<Deviation_Form>(Q_ViewCenter::view::DRAVO_Deviation)) deviation->addEpoch(epoch);
  });
}

void MainWindow::onRtcmUpdate(int result, LUMO_RTCM_S* decoder) {
  if (nmea.nmeaRecord()->head_sentence != -1) return;  // NMEA epochs go first
  inbox.replaceTask(DispatchInbox::RtcmSource, [this] { epoch.nmea_source = nmea_s::source_rtcm; });
  if (result == kDecodedObservations) {
    const int observations = std::clamp(decoder->obs.n, 0, decoder->obs.data != nullptr ? decoder->obs.nmax : 0);
    QVector<sig_satinfo_s> satellites;
    if (observations > 0) satellites = Q_RTCM3::obsToSatellites(decoder->obs.data, observations);
    // An observation time in another week than the one learnt from the ephemerides is moved into it.
    int week = 0;
    const double secondsOfWeek = LUMO_time2gpst(decoder->time, &week);
    const int knownWeek = gpsWeek;
    if (knownWeek != 0 && knownWeek != week) decoder->time = LUMO_gpst2time(knownWeek, secondsOfWeek);
    const QDateTime utc = gpsTimeToUtc(decoder->time);
    inbox.addTask([this, observations, satellites, utc] {
      epoch.nmea_source = nmea_s::source_rtcm;
      if (observations > 0) epoch.sat_tables[0] = satellites;
      epoch.nmea_date = utc.date();
      epoch.utc_time = utc.time();
      ++epoch.total_epochs;
    });
  } else if (result == kDecodedEphemeris || result == kDecodedStation) {
    std::array<double, 3> position{};
    LUMO_ecef2pos(decoder->sta.pos, position.data());
    const QDateTime received = QDateTime::currentDateTimeUtc();
    inbox.addTask([this, position, received] {
      epoch.nmea_source = nmea_s::source_rtcm;
      // A station position of all zeros is none.
      if (position[kLatitude] != 0 && position[kLongitude] != 0 && position[kHeight] != 0) {
        epoch.update_ttff(received, nmea_s::fix_time);
        epoch.status = true;
        setValid(epoch.latitude, position[kLatitude] * kDegreesPerRadian);
        setValid(epoch.longitude, position[kLongitude] * kDegreesPerRadian);
        setValid(epoch.altitude, position[kHeight]);
      }
      // The deviation map takes the epoch whether or not it holds a position.
      if (auto* deviation = viewWidget<Deviation_Form>(Q_ViewCenter::view::DRAVO_Deviation)) {
        deviation->addEpoch(epoch);
      }
    });
  }
}

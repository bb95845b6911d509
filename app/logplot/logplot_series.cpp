// Epoch intake: per epoch, the mean C/N0 and the observation count of every signal curve, the satellites
// used per system, the C/N0 percentiles per band and the fix status.
#include <QDebug>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <cmath>
#include <limits>

#include "filter_options_dialog.h"
#include "logplot_mainwindow.h"
#include "ui_logPlot_MainWindow.h"

using namespace logplot;

namespace {
constexpr double kPercentileLevels[kPercentiles] = {0.5, 0.68, 0.95, 0.997};
constexpr qint64 kUnixEpochJulianDay = 2440588;
constexpr double kMsPerDay = 86400000.0;
constexpr double kMsPerSecond = 1000.0;

// UTC seconds since 1970 of an epoch's date and time; 0 for an invalid moment.
double epochSeconds(const nmea_s& epoch) {
  if (!epoch.nmea_date.isValid() || !epoch.utc_time.isValid()) return 0.0;
  const double days = static_cast<double>(epoch.nmea_date.toJulianDay() - kUnixEpochJulianDay);
  return (days * kMsPerDay + epoch.utc_time.msecsSinceStartOfDay()) / kMsPerSecond;
}

quint16 countOf(std::size_t size) {
  return static_cast<quint16>(std::min<std::size_t>(size, std::numeric_limits<quint16>::max()));
}
}  // namespace

void logPlot_MainWindow::setEpochList(QList<nmea_s> list, int antenna) {
  drawBatch([&] {
    queueEpochList(list, antenna);
    qDebug() << "nmea_info List:" << list.size();
    list.clear();
  });
}

void logPlot_MainWindow::setEpochRecording(const EpochRecording& recording, int antenna) {
  showRecordingShare(recording);
  drawBatch([&] {
    queueEpochRecording(recording, antenna);
    qDebug() << "nmea_info List:" << recording.size();
  });
}

void logPlot_MainWindow::drawBatch(const std::function<void()>& queue) {
  emit sigprogressBar(false);
  redrawTimer->stop();
  seriesTimer->stop();
  queue();
  computeSeries();
  refreshGraphs();
  setupYAxis();
  updateSignalCheckboxes();
  emit sigprogressBar(true);
}

void logPlot_MainWindow::queueEpochList(const QList<nmea_s>& list, int antenna) {
  fullListLoaded = true;
  std::vector<nmea_s> batch;
  batch.reserve(static_cast<std::size_t>(list.size()));
  for (const nmea_s& epoch : list) batch.push_back(epoch);
  epochs = std::move(batch);
  queuedRecording = EpochRecording();
  antennaIndex = antenna;
}

void logPlot_MainWindow::queueEpochRecording(const EpochRecording& recording, int antenna) {
  fullListLoaded = true;
  epochs.clear();
  queuedRecording = recording;
  antennaIndex = antenna;
}

void logPlot_MainWindow::showRecordingShare(const EpochRecording& recording) {
  const bool cut = recording.epochsLeftOut() > 0;
  if (partialRecordingNote == nullptr) {
    if (!cut) return;
    partialRecordingNote = new QLabel(this);
    partialRecordingNote->setObjectName(QStringLiteral("label_RecordingShare"));
    statusBar()->addWidget(partialRecordingNote);
  }
  partialRecordingNote->setText(
      tr("Showing the first %L1 of %L2 epochs: the recording is larger than one read-back may hold "
         "(DataBase/ReadBackLimitMB).")
          .arg(recording.size())
          .arg(recording.size() + recording.epochsLeftOut()));
  statusBar()->setVisible(cut);
}

void logPlot_MainWindow::appendEpoch(const nmea_s& epoch, int antenna) {
  fullListLoaded = false;
  epochs.push_back(epoch);
  antennaIndex = antenna;
}

void logPlot_MainWindow::computeSeries() {
  if (!queuedRecording.isEmpty()) {
    for (int i = 0; i < queuedRecording.size(); ++i) computeEpoch(queuedRecording.at(i));
    queuedRecording = EpochRecording();
  }
  for (const nmea_s& epoch : epochs) computeEpoch(epoch);
  epochs.clear();
}

double logPlot_MainWindow::meanCn0(const std::vector<SignalObservation>& group) const {
  if (group.empty()) return 0.0;
  double sum = 0.0;
  int count = 0;
  for (const SignalObservation& observation : group) {
    const satliteinfo_s& info = observation.info;
    if (!info.snr.valid) continue;
    if (info.snr.value >= filterDialog->minSatCN0 || info.elevation.value >= filterDialog->minSatElev) {
      sum += static_cast<double>(info.snr.value);
      ++count;
    }
  }
  return count == 0 ? std::numeric_limits<double>::quiet_NaN() : sum / count;
}

void logPlot_MainWindow::appendSignalSample(int curve, const SignalSample& sample, int window) {
  std::vector<SignalSample>& series = signalSamples[static_cast<std::size_t>(curve)];
  series.push_back(sample);
  if (!fullListLoaded && series.size() >= static_cast<std::size_t>(window)) {
    series.erase(series.begin(), series.end() - window);
  }
}

void logPlot_MainWindow::computeEpoch(const nmea_s& epoch) {
  const int number = ++epochCounter;
  const double time = epochSeconds(epoch);
  const quint8 fixValid = epoch.status ? 1 : 0;
  timeByEpoch.insert_or_assign(number, time);
  fixStatusByEpoch.insert_or_assign(number, static_cast<double>(fixValid));
  for (std::vector<int>& band : scratch.bandCn0) band.clear();
  const int minElevation = filterDialog->minSatElev;
  const int minCn0 = filterDialog->minSatCN0;
  const auto sample = [&](int curve, const std::vector<SignalObservation>& group) {
    appendSignalSample(curve, SignalSample{number, fixValid, time, meanCn0(group), countOf(group.size())},
                       kLiveWindow);
  };

  if (antennaIndex < 0 || antennaIndex >= nmea_s::kAntennaCount) return;
  for (const sig_satinfo_s& element : epoch.sat_tables[static_cast<std::size_t>(antennaIndex)]) {
    const int system = element.sys_id;
    const bool gps = system == kGps;
    for (auto& group : scratch.signalGroups) group.clear();
    for (auto& group : scratch.sbasGroups) group.clear();
    // A satellite counts once as used when one of its signals passes; which count depends on its number.
    int elementUsed = 0;
    int sbasUsed = 0;
    int qzssInGpsUsed = 0;
    for (auto sat = element.sats.cbegin(); sat != element.sats.cend(); ++sat) {
      const int satellite = sat.key();
      if (satellite == 0) continue;
      const bool used = sat->used;
      const int sbasGroup = gps ? sbasGroupOf(satellite) : -1;
      const bool qzssInGps = gps && satellite >= kQzssInGpsFirst && satellite <= kQzssInGpsLast;
      bool passed = false;
      for (auto signal = sat->sigs.cbegin(); signal != sat->sigs.cend(); ++signal) {
        const satliteinfo_s& info = signal.value();
        if (info.elevation.value < minElevation || info.snr.value < minCn0) continue;
        passed = true;
        const int key = signal.key();
        // An invalid C/N0 reads 0: it counts as an observation but is no level of its band.
        const int band = bandOf(system, key);
        if (band != kNoBand && info.snr.valid) scratch.bandCn0[band].push_back(static_cast<int>(info.snr.value));
        const SignalObservation observation{info, satellite, used};
        if (sbasGroup >= 0) {
          scratch.sbasGroups[sbasGroup].push_back(observation);
        } else {
          const int groupKey = qzssInGps ? key + kQzssInGpsKeyShift : key;
          if (groupKey >= 0 && groupKey < kGroupKeys && curveOf(system, groupKey) != kNoCurve) {
            scratch.signalGroups[groupKey].push_back(observation);
          }
        }
      }
      if (!passed || !used) continue;
      if (sbasGroup >= 0) {
        ++sbasUsed;
      } else if (qzssInGps) {
        ++qzssInGpsUsed;
      } else {
        ++elementUsed;
      }
    }
    if (gps) {
      for (int group = 0; group < kSbasGroups; ++group) {
        if (!scratch.sbasGroups[group].empty()) sample(kFirstSbasCurve + group, scratch.sbasGroups[group]);
      }
      usedSeries[kSbasSlot].push_back(UsedSample{number, time, countOf(sbasUsed)});
    }
    for (int key = 0; key < kGroupKeys; ++key) {
      if (!scratch.signalGroups[key].empty()) sample(curveOf(system, key), scratch.signalGroups[key]);
    }
    const int slot = usedSlotOf(system);
    if (elementUsed > 0 && slot >= 0) usedSeries[slot].push_back(UsedSample{number, time, countOf(elementUsed)});
    if (qzssInGpsUsed > 0) usedSeries[kQzssSlot].push_back(UsedSample{number, time, countOf(qzssInGpsUsed)});
  }

  for (int band = 0; band < kBands; ++band) {
    std::vector<int>& levels = scratch.bandCn0[band];
    if (levels.empty()) continue;
    std::sort(levels.begin(), levels.end());
    const double size = static_cast<double>(levels.size());
    for (int k = 0; k < kPercentiles; ++k) {
      const int index = std::max(0, static_cast<int>(std::floor(size * kPercentileLevels[k])) - 1);
      cepSeries[static_cast<std::size_t>(band * kPercentiles + k)].push_back(
          CepSample{number, levels[static_cast<std::size_t>(index)], time});
    }
  }
}

void logPlot_MainWindow::resetSeriesStores() {
  signalSamples.assign(kSignalCurves, {});
  usedSeries.assign(kUsedSlots, {});
  cepSeries.assign(kCepSeries, {});
}

void logPlot_MainWindow::clearGraphData() {
  for (int i = 0; i < ui->customPlot->graphCount(); ++i) ui->customPlot->graph(i)->data()->clear();
  ui->customPlot->replot(QCustomPlot::rpRefreshHint);
}

void logPlot_MainWindow::clearAllData() {
  epochs.clear();
  queuedRecording = EpochRecording();
  if (partialRecordingNote != nullptr) statusBar()->hide();
  clearGraphData();
  epochCounter = 0;
  autoChecked = QVector<bool>(kAutoCheckedEntries, false);
  graphKeys = QVector<QVector<double>>(kGraphCount);
  graphValues = QVector<QVector<double>>(kGraphCount);
  curveStats = QVector<CurveStats>(kSignalCurves);
  timeByEpoch.clear();
  fixStatusByEpoch.clear();
  resetSeriesStores();
  for (int i = 0; i < curveCheckBoxes.size(); ++i) {
    for (QLabel* label : {cnoLabels[i], avgLabels[i], maxLabels[i], minLabels[i]}) label->hide();
    swatchLabels[i]->setStyleSheet(QStringLiteral("background-color: #FFFFFF"));
    swatchLabels[i]->hide();
    curveCheckBoxes[i]->setChecked(false);
    curveCheckBoxes[i]->setStyleSheet(curveTextStyles.at(i));
  }
}

void logPlot_MainWindow::resetSeries() {
  if (sourceActive) return;
  autoChecked = QVector<bool>(kAutoCheckedEntries, false);
  totalKeys.clear();
  totalValues.clear();
  statusKeys.clear();
  statusValues.clear();
  thresholdValues.clear();
  resetSeriesStores();
  emit sigSQLCreate();
}

void logPlot_MainWindow::setAnalysisMode(bool defaultMode) {
  ui->radioButton_FBCEP->setVisible(!defaultMode);
  ui->radioButton_CNo->setChecked(!defaultMode);
  if (defaultMode) return;
  if (recheckAll) ui->checkBox_ALL->setChecked(true);
  thresholdShown = false;
  ui->checkBox_BlackLine->setChecked(true);
  layoutSignalCheckboxes();
  redrawFromSeries();
}

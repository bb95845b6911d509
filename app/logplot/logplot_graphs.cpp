// Drawing what the intake computed: the point arrays of the 61 graphs for the chosen y mode, the Threshold,
// Status and TotalAverage lines, the side panel's statistics and check boxes, and the two timers.
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qcustomplot.h>

#include "logplot_mainwindow.h"
#include "ui_logPlot_MainWindow.h"

using namespace logplot;

namespace {
constexpr double kCn0Threshold = 35.0;
constexpr double kCountThreshold = 4.0;
constexpr double kCepThreshold = 1.0;
constexpr double kRangeMargin = 0.02;
constexpr double kStatusLower = -0.99;
constexpr double kStatusUpper = 1.99;
constexpr int kSystemColumns = 4;
constexpr int kBandColumns = 3;
constexpr int kSignalColumns = 4;
constexpr int kContainerColumnSpan = 3;
// The TotalAverage keys are gathered in one slot per epoch number while the numbers span at most this much.
constexpr std::size_t kDenseSpanPerPoint = 4;
constexpr std::size_t kDenseSpanSlack = 1024;

// The value span of the shown curves of `axis`; `found` tells whether any of them holds a point.
QCPRange shownValueSpan(const QCPAxis* axis, bool& found) {
  QCPRange span;
  found = false;
  for (const QCPAbstractPlottable* curve : axis->plottables()) {
    if (!curve->realVisibility()) continue;
    bool hasPoint = false;
    const QCPRange values = curve->getValueRange(hasPoint);
    if (!hasPoint) continue;
    if (found) {
      span.expand(values);
    } else {
      span = values;
    }
    found = true;
  }
  return span;
}

// Removes the first `count` elements of a series that keeps its order.
template <typename Series>
void dropFront(Series& series, std::size_t count) {
  series.erase(series.begin(), series.begin() + static_cast<std::ptrdiff_t>(std::min(count, series.size())));
}

// Signal curves of the GPS, GLONASS and Galileo boxes, which the Used and FBCEP modes move.
struct SignalBoxGroup {
  QGroupBox* Ui_logPlot_MainWindow::*box;
  QGridLayout* Ui_logPlot_MainWindow::*layout;
  int first;
  int last;
};
constexpr SignalBoxGroup kMovedGroups[] = {
    {&Ui_logPlot_MainWindow::groupBox_GPS, &Ui_logPlot_MainWindow::gridLayout_4, 0, 8},
    {&Ui_logPlot_MainWindow::groupBox_GLONASS, &Ui_logPlot_MainWindow::gridLayout_5, 9, 13},
    {&Ui_logPlot_MainWindow::groupBox_Galileo, &Ui_logPlot_MainWindow::gridLayout_6, 14, 21},
};
}  // namespace

template <typename Sample, typename Value>
void logPlot_MainWindow::drawSeries(const std::vector<Sample>& series, int graph, Value value) {
  QVector<double>& keys = graphKeys[graph];
  QVector<double>& values = graphValues[graph];
  keys.clear();
  values.clear();
  for (const Sample& sample : series) {
    if (sample.epoch == 0) continue;
    keys.append(sample.epoch);
    values.append(value(sample));
  }
}

double logPlot_MainWindow::modeThreshold() const {
  if (ui->radioButton_CNo->isChecked()) return kCn0Threshold;
  if (ui->radioButton_Used->isChecked()) return kCountThreshold;
  if (ui->radioButton_FBCEP->isChecked()) return kCepThreshold;
  return kCountThreshold;
}

void logPlot_MainWindow::mergeIntoGraph(int graph, const QVector<double>& keys, const QVector<double>& values) {
  QVector<double>& oldKeys = graphKeys[graph];
  QVector<double>& oldValues = graphValues[graph];
  std::vector<std::pair<double, double>> points;
  points.reserve(static_cast<std::size_t>(oldKeys.size() + keys.size()));
  for (int i = 0; i < oldKeys.size(); ++i) points.emplace_back(oldKeys[i], oldValues[i]);
  const auto middle = static_cast<std::ptrdiff_t>(points.size());
  for (int i = 0; i < keys.size(); ++i) points.emplace_back(keys[i], values[i]);
  // Both parts are in epoch order; the merge is stable, so among equal keys the later point comes last.
  const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(points.begin(), points.begin() + middle, byKey)) {
    std::stable_sort(points.begin(), points.begin() + middle, byKey);
  }
  if (!std::is_sorted(points.begin() + middle, points.end(), byKey)) {
    std::stable_sort(points.begin() + middle, points.end(), byKey);
  }
  std::inplace_merge(points.begin(), points.begin() + middle, points.end(), byKey);
  oldKeys.clear();
  oldValues.clear();
  oldKeys.reserve(static_cast<int>(points.size()));
  oldValues.reserve(static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i + 1 < points.size() && points[i + 1].first == points[i].first) continue;
    oldKeys.append(points[i].first);
    oldValues.append(points[i].second);
  }
}

void logPlot_MainWindow::refreshGraphs() {
  totalKeys.clear();
  totalValues.clear();
  statusKeys.clear();
  statusValues.clear();
  thresholdValues.clear();

  if (!analysisMode && fixStatusByEpoch.size() > static_cast<std::size_t>(kLiveWindow)) {
    const std::size_t surplus = fixStatusByEpoch.size() - kLiveWindow;
    fixStatusByEpoch.erase(fixStatusByEpoch.begin(), std::next(fixStatusByEpoch.begin(), surplus));
    timeByEpoch.erase(timeByEpoch.begin(), std::next(timeByEpoch.begin(), std::min(surplus, timeByEpoch.size())));
  }
  statusKeys.reserve(static_cast<int>(fixStatusByEpoch.size()));
  statusValues.reserve(static_cast<int>(fixStatusByEpoch.size()));
  for (const auto& [key, status] : fixStatusByEpoch) {
    if (key == 0) continue;
    statusKeys.append(key);
    statusValues.append(status);
  }
  const double min = fixStatusByEpoch.empty() ? 0 : fixStatusByEpoch.begin()->first;

  const bool cn0Mode = ui->radioButton_CNo->isChecked();
  const bool viewMode = ui->radioButton_View->isChecked();
  for (int curve = 0; curve < kSignalCurves; ++curve) {
    QVector<double> keys;
    QVector<double> values;
    if (cn0Mode || viewMode) {
      const std::vector<SignalSample>& series = signalSamples[static_cast<std::size_t>(curve)];
      keys.reserve(static_cast<int>(series.size()));
      values.reserve(static_cast<int>(series.size()));
      for (const SignalSample& sample : series) {
        if (analysisMode ? sample.epoch == 0 : sample.epoch < min) continue;
        keys.append(sample.epoch);
        values.append(cn0Mode ? sample.meanCn0 : sample.count);
      }
    }
    if (analysisMode) {
      mergeIntoGraph(curve, keys, values);
    } else {
      graphKeys[curve] = keys;
      graphValues[curve] = values;
    }
  }

  const bool usedMode = ui->radioButton_Used->isChecked();
  for (int slot = 0; slot < kUsedSystems; ++slot) {
    std::vector<UsedSample>& series = usedSeries[static_cast<std::size_t>(slot)];
    if (series.empty()) continue;
    if (series.back().epoch < min) {
      series.clear();
    } else if (!analysisMode && (series.front().epoch < min || series.size() > static_cast<std::size_t>(kLiveWindow))) {
      const double d = std::trunc(min - series.front().epoch);
      if (d >= 1 && d < static_cast<double>(series.size())) dropFront(series, static_cast<std::size_t>(d));
    }
    if (usedMode) drawSeries(series, slot, [](const UsedSample& sample) { return sample.usedCount; });
  }

  const bool cepMode = ui->radioButton_FBCEP->isChecked();
  for (int k = 0; k < kCepSeries; ++k) {
    std::vector<CepSample>& series = cepSeries[static_cast<std::size_t>(k)];
    if (!analysisMode && series.size() > static_cast<std::size_t>(kLiveWindow)) {
      dropFront(series, series.size() - kLiveWindow);
    }
    if (cepMode) drawSeries(series, k, [](const CepSample& sample) { return sample.value; });
  }

  buildTotalAverage(min);
  if (cn0Mode || usedMode || cepMode || viewMode) thresholdValues.fill(modeThreshold(), statusKeys.size());

  graphKeys[kThresholdGraph] = statusKeys;
  graphValues[kThresholdGraph] = thresholdValues;
  graphKeys[kStatusGraph] = statusKeys;
  graphValues[kStatusGraph] = statusValues;
  graphKeys[kTotalGraph] = totalKeys;
  graphValues[kTotalGraph] = totalValues;

  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  for (int curve = 0; curve < kSignalCurves; ++curve) {
    CurveStats stats{kNaN, kNaN, kNaN};
    double sum = 0.0;
    int count = 0;
    for (const double value : graphValues[curve]) {
      if (std::isnan(value)) continue;
      stats.min = count == 0 ? value : std::min(stats.min, value);
      stats.max = count == 0 ? value : std::max(stats.max, value);
      sum += value;
      ++count;
    }
    if (count > 0) stats.mean = sum / count;
    curveStats[curve] = stats;
  }
  for (int i = 0; i < curveCheckBoxes.size(); ++i) {
    updateCurveLabels(curveCheckBoxes[i], i, cnoLabels[i], curveNames.at(i), avgLabels[i], maxLabels[i],
                      minLabels[i]);
  }
}

// The keys of every graph, each once and in order, with the sum of the signal curves at each. Epoch numbers
// are whole numbers, so where they lie close together one slot per number of the covered range serves as the
// ordered set; keys far apart (a series left over from long ago) take a sorted list instead.
void logPlot_MainWindow::buildTotalAverage(double min) {
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -std::numeric_limits<double>::infinity();
  std::size_t points = 0;
  for (const QVector<double>& keys : graphKeys) {
    points += static_cast<std::size_t>(keys.size());
    for (const double key : keys) {
      lowest = std::min(lowest, key);
      highest = std::max(highest, key);
    }
  }
  if (points == 0) return;
  const bool dense = highest - lowest < static_cast<double>(kDenseSpanPerPoint * points + kDenseSpanSlack);
  std::vector<double> sortedKeys;
  if (!dense) {
    sortedKeys.reserve(points);
    for (const QVector<double>& keys : graphKeys) sortedKeys.insert(sortedKeys.end(), keys.begin(), keys.end());
    std::sort(sortedKeys.begin(), sortedKeys.end());
    sortedKeys.erase(std::unique(sortedKeys.begin(), sortedKeys.end()), sortedKeys.end());
  }
  const auto slotOf = [&](double key) {
    return dense ? static_cast<std::size_t>(key - lowest)
                 : static_cast<std::size_t>(std::lower_bound(sortedKeys.begin(), sortedKeys.end(), key) -
                                            sortedKeys.begin());
  };
  const std::size_t span = dense ? static_cast<std::size_t>(highest - lowest) + 1 : sortedKeys.size();
  std::vector<char> present(span, 0);
  std::vector<double> sums(span, 0.0);
  std::vector<double> lastValue(span, 0.0);
  std::vector<int> lastCurve(span, -1);
  for (int graph = 0; graph < kGraphCount; ++graph) {
    const QVector<double>& keys = graphKeys[graph];
    const QVector<double>& values = graphValues[graph];
    for (int i = 0; i < keys.size(); ++i) {
      const std::size_t slot = slotOf(keys[i]);
      present[slot] = 1;
      if (graph >= kSignalCurves) continue;
      // A curve with two points at one epoch counts with its later one.
      if (lastCurve[slot] == graph) {
        sums[slot] += values[i] - lastValue[slot];
      } else {
        sums[slot] += values[i];
        lastCurve[slot] = graph;
      }
      lastValue[slot] = values[i];
    }
  }
  std::vector<std::size_t> epochSlots;
  for (std::size_t slot = 0; slot < span; ++slot) {
    if (present[slot] != 0) epochSlots.push_back(slot);
  }
  if (!analysisMode && !epochSlots.empty() && lowest < min) {
    const double d = std::trunc(min - lowest);
    if (d >= 1 && d < static_cast<double>(epochSlots.size())) {
      epochSlots.erase(epochSlots.begin(), epochSlots.begin() + static_cast<std::ptrdiff_t>(d));
    } else if (epochSlots.size() == 1) {
      epochSlots.clear();
    }
  }
  totalKeys.reserve(static_cast<int>(epochSlots.size()));
  totalValues.reserve(static_cast<int>(epochSlots.size()));
  for (const std::size_t slot : epochSlots) {
    totalKeys.append(dense ? lowest + static_cast<double>(slot) : sortedKeys[slot]);
    totalValues.append(sums[slot]);
  }
}

void logPlot_MainWindow::updateCurveLabels(QCheckBox*, int index, QLabel* signal, const QString& name, QLabel* mean,
                                           QLabel* maximum, QLabel* minimum) {
  if (index < systemNames.size() && ui->radioButton_Used->isChecked()) {
    signal->setText(systemNames.at(index));
  } else if (index < cepNames.size() && ui->radioButton_FBCEP->isChecked()) {
    signal->setText(cepNames.at(index));
  } else {
    signal->setText(name);
  }
  const CurveStats& stats = curveStats[index];
  const QString dash = QStringLiteral("-");
  mean->setText(stats.mean >= 0 ? QString::number(stats.mean, 'f', 2) : dash);
  maximum->setText(stats.mean >= 0 ? QString::number(stats.max, 'f', 2) : dash);
  if (stats.mean == 0) {
    minimum->setText(QStringLiteral("0"));
  } else {
    minimum->setText(stats.mean > 0 ? QString::number(stats.min, 'f', 2) : dash);
  }
}

void logPlot_MainWindow::setupYAxis() {
  QCustomPlot* customPlot = ui->customPlot;
  for (int i = 0; i < curveColours.size(); ++i) {
    customPlot->graph(i)->data()->clear();
    customPlot->graph(i)->setData(graphKeys[i], graphValues[i]);
  }
  QCPGraph* threshold = customPlot->graph(kThresholdGraph);
  QCPGraph* total = customPlot->graph(kTotalGraph);
  bool thresholdStep = true;
  if (ui->radioButton_CNo->isChecked() || ui->radioButton_Used->isChecked()) {
    customPlot->yAxis->setLabel(ui->radioButton_CNo->isChecked() ? QStringLiteral("C/No(dB-Hz)")
                                                                 : QStringLiteral("SUs"));
    total->setVisible(false);
    ui->checkBox_GrandMean->hide();
    grandMeanChosen = false;
  } else if (ui->radioButton_View->isChecked()) {
    customPlot->yAxis->setLabel(QStringLiteral("SVs"));
    if (!grandMeanChosen) {
      total->setVisible(true);
      ui->checkBox_GrandMean->show();
    }
  } else if (ui->radioButton_FBCEP->isChecked()) {
    customPlot->yAxis->setLabel(QStringLiteral("CEP(dB-Hz)"));
    threshold->setVisible(false);
    ui->checkBox_BlackLine->hide();
    total->setVisible(false);
    ui->checkBox_GrandMean->hide();
    grandMeanChosen = false;
    thresholdStep = false;
  } else {
    thresholdStep = false;
  }
  if (thresholdStep && !thresholdShown) {
    threshold->setVisible(true);
    ui->checkBox_BlackLine->show();
    thresholdShown = true;
  }

  const QList<QGroupBox*> systemBoxes = {ui->groupBox_BDS,  ui->groupBox_Galileo, ui->groupBox_GLONASS,
                                         ui->groupBox_NAVIC, ui->groupBox_QZSS,   ui->groupBox_SBAS,
                                         ui->groupBox_GPS};
  const bool usedMode = ui->radioButton_Used->isChecked();
  const bool cepMode = ui->radioButton_FBCEP->isChecked();
  for (QGroupBox* box : systemBoxes) box->setVisible(!usedMode && !cepMode);
  ui->groupBox_SystemID->setVisible(usedMode);
  ui->groupBox_FrequencyBands->setVisible(cepMode);
  if (usedMode) {
    moveBoxesInto(ui->gridLayout_13, systemGrid, systemNames, kSystemColumns);
  } else if (cepMode) {
    moveBoxesInto(ui->gridLayout_14, bandGrid, cepNames, kBandColumns);
  }
  customPlot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
}

void logPlot_MainWindow::moveBoxesInto(QGridLayout* container, QGridLayout*& grid, const QStringList& texts,
                                       int columns) {
  if (grid == nullptr) {
    grid = new QGridLayout;
    container->addLayout(grid, 0, 0, 1, kContainerColumnSpan);
  }
  for (int k = 0; k < texts.size(); ++k) {
    QCheckBox* box = curveCheckBoxes[k];
    box->setText(texts.at(k));
    ui->customPlot->graph(k)->setName(texts.at(k));
    if (grid->indexOf(box) < 0) grid->addWidget(box, k / columns, k % columns, Qt::AlignLeft);
  }
}

void logPlot_MainWindow::layoutSignalCheckboxes() {
  for (std::size_t g = 0; g < std::size(kMovedGroups); ++g) {
    const SignalBoxGroup& group = kMovedGroups[g];
    QGridLayout* layout = ui->*group.layout;
    QGridLayout*& grid = signalGrids[g];
    // The form's own cells give way to one grid of four columns.
    for (int i = layout->count() - 1; i >= 0; --i) {
      if (layout->itemAt(i)->layout() == grid && grid != nullptr) continue;
      delete layout->takeAt(i);
    }
    if (grid == nullptr) {
      grid = new QGridLayout;
      layout->addLayout(grid, 0, 0, 1, kContainerColumnSpan);
    }
    for (int index = group.first; index <= group.last; ++index) {
      QCheckBox* box = curveCheckBoxes[index];
      box->setText(signalShortNames.at(index));
      ui->customPlot->graph(index)->setName(curveNames.at(index));
      const int cell = index - group.first;
      grid->addWidget(box, cell / kSignalColumns, cell % kSignalColumns, Qt::AlignLeft);
    }
    (ui->*group.box)->setLayout(layout);
  }
}

void logPlot_MainWindow::updateSignalCheckboxes() {
  for (int i = 0; i < curveCheckBoxes.size(); ++i) {
    QCheckBox* box = curveCheckBoxes[i];
    // The largest value that is a number: a curve of gaps alone has no data.
    double largest = 0;
    bool hasValue = false;
    for (const double value : graphValues[i]) {
      if (std::isnan(value)) continue;
      largest = hasValue ? std::max(largest, value) : value;
      hasValue = true;
    }
    if (hasValue && std::trunc(largest) != 0) {
      box->setEnabled(true);
      if (!autoChecked[i]) {
        box->setCheckState(Qt::Checked);
        autoChecked[i] = true;
      }
    } else {
      box->setChecked(false);
      box->setEnabled(false);
      autoChecked[i] = false;
    }
  }
  applyCurveVisibility();
}

void logPlot_MainWindow::applyCurveVisibility() {
  for (int i = 0; i < curveCheckBoxes.size(); ++i) {
    styleCurveCheckbox(curveCheckBoxes[i], i, cnoLabels[i], avgLabels[i], maxLabels[i], minLabels[i],
                       swatchLabels[i]);
  }
  QCustomPlot* customPlot = ui->customPlot;
  customPlot->rescaleAxes(true);
  // The margin goes around the data's own span. Without points, or with one flat value, the rescale keeps the
  // range's size, and a margin added to that again on every redraw would grow it without end.
  bool found = false;
  const QCPRange span = shownValueSpan(customPlot->yAxis, found);
  if (found && QCPRange::validRange(span)) {
    const double margin = kRangeMargin * span.size();
    customPlot->yAxis->setRange(span.lower - margin, span.upper + margin);
  }
  customPlot->yAxis2->setRange(kStatusLower, kStatusUpper);
  const QSharedPointer<QCPGraphDataContainer> status = customPlot->graph(kStatusGraph)->data();
  if (!fullListLoaded && status->size() > kLiveWindow) {
    customPlot->xAxis->setRange(status->at(status->size() - kLiveWindow)->key, (status->constEnd() - 1)->key);
  }
  customPlot->replot(QCustomPlot::rpQueuedReplot);
}

void logPlot_MainWindow::redrawFromSeries() {
  autoChecked = QVector<bool>(kAutoCheckedEntries, false);
  clearGraphData();
  graphKeys = QVector<QVector<double>>(kGraphCount);
  graphValues = QVector<QVector<double>>(kGraphCount);
  refreshGraphs();
  setupYAxis();
  updateSignalCheckboxes();
}

void logPlot_MainWindow::on_radioButton_CNo_clicked() {
  thresholdShown = false;
  if (recheckAll) ui->checkBox_ALL->setChecked(true);
  ui->checkBox_BlackLine->setChecked(true);
  layoutSignalCheckboxes();
  redrawFromSeries();
}

void logPlot_MainWindow::on_radioButton_View_clicked() { on_radioButton_CNo_clicked(); }

void logPlot_MainWindow::on_radioButton_Used_clicked() {
  thresholdShown = false;
  recheckAll = true;
  ui->checkBox_ALL->setChecked(true);
  ui->checkBox_BlackLine->setChecked(true);
  redrawFromSeries();
}

void logPlot_MainWindow::on_radioButton_FBCEP_clicked() {
  recheckAll = true;
  ui->checkBox_ALL->setChecked(true);
  redrawFromSeries();
}

void logPlot_MainWindow::startTimers() {
  emit signalTimer(true);
  redrawTimer->start(kRedrawMs);
  if (sourceActive) seriesTimer->start(kSeriesMs);
}

void logPlot_MainWindow::stopTimers() {
  emit signalTimer(false);
  redrawTimer->stop();
  seriesTimer->stop();
}

void logPlot_MainWindow::timeToDataPress() { computeSeries(); }

void logPlot_MainWindow::timeToRePlotShow() {
  refreshGraphs();
  setupYAxis();
  updateSignalCheckboxes();
}

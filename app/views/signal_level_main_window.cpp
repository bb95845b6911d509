#include "signal_level_main_window.h"

#include <QIcon>
#include <algorithm>
#include <limits>
#include <qcustomplot.h>

#include "gnss_systems.h"
#include "queued_replot.h"
#include "signal_form.h"
#include "signal_rules.h"
#include "ui_signal_level_main_window.h"

namespace {

struct ChartRow {
  int system;
  const char* axisLabel;
  Qt::GlobalColor labelColour;
};

// The order of every per-constellation list of the window.
constexpr ChartRow kChartOrder[SignalLevelMainWindowClass::kChartCount] = {
    {gnss::kGps, "GPS", Qt::blue},        {gnss::kGlonass, "GLONASS", Qt::darkYellow},
    {gnss::kGalileo, "GALILEO", Qt::green}, {gnss::kBds, "BDS", Qt::red},
    {gnss::kQzss, "QZSS", Qt::magenta},   {gnss::kNavic, "NavIC", Qt::darkMagenta},
    {gnss::kSbas, "SBAS", Qt::cyan},
};

int chartIndex(int system) {
  for (int index = 0; index < SignalLevelMainWindowClass::kChartCount; ++index) {
    if (kChartOrder[index].system == system) return index;
  }
  return -1;
}

constexpr double kLevelAxisTop = 60;
constexpr int kTickFontPixels = 12;
constexpr int kAxisLabelFontPixels = 14;
constexpr double kBarWidth = 0.5;
constexpr int kOutsideTickLength = 2;
constexpr double kArrowWidth = 8;
constexpr double kArrowLength = 10;
const QColor kBarColour(0, 168, 140, 255);
const QColor kWindowGround(240, 240, 240);
const QString kLevelFontFamily = QStringLiteral("Microsoft YaHei UI");

QFont chartFont(int pixels, int weight = QFont::Normal) {
  QFont font(kLevelFontFamily);
  font.setPixelSize(pixels);
  font.setWeight(weight);
  return font;
}

// The bars' common scale: the highest level of the table, held within the range of a bar's scale.
int levelScaleOf(double highestLevel) {
  return static_cast<int>(std::min(highestLevel, static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

SignalLevelMainWindowClass::SignalLevelMainWindowClass(QWidget* parent)
    : QMainWindow(parent),
      ui(new Ui::SignalLevelMainWindowClass),
      enabledSystems(std::begin(gnss::kSystems), std::end(gnss::kSystems)) {
  ui->setupUi(this);
  // A flat grey ground through the palette: a style sheet here would restyle each of the pool's thousands of
  // widgets whenever the window is built, moved into its sub-window or first shown.
  QPalette ground = palette();
  ground.setColor(QPalette::Window, kWindowGround);
  setPalette(ground);
  for (QWidget* page : {ui->levelTab, ui->verticalTab}) page->setAutoFillBackground(true);
  setWindowTitle(tr("GNSS Signal View"));
  setWindowIcon(QIcon(QStringLiteral(":/images/gnssSignal.png")));

  // The pool's bars go before this stretch when the window is first shown.
  ui->horizontalLayout_14->addStretch(0);

  ui->DispalyGroup->setExclusive(false);
  connect(ui->DispalyGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
          &SignalLevelMainWindowClass::updateSystemFilter);
  chartBoxes = {ui->checkBox_DspGPS,  ui->checkBox_DspGLONASS, ui->checkBox_DspGALILEO, ui->checkBox_DspBDS,
                ui->checkBox_DspQZSS, ui->checkBox_DspNAVIC,   ui->checkBox_DspSBAS};
  for (int index = 0; index < kChartCount; ++index) {
    chartBoxes[index]->setIcon(gnss::badgeIcon(kChartOrder[index].system));
    chartBoxes[index]->setChecked(true);
  }

  // Collapsed: the band caption alone, in bold, reads "...".
  QFont font = ui->pushButtonBand->font();
  font.setWeight(QFont::Bold);
  ui->pushButtonBand->setFont(font);
  ui->pushButtonBand->setText(QStringLiteral("..."));
  for (QWidget* caption : {ui->label_Code, ui->label_PRN, ui->label_Elev, ui->label_Azim}) caption->hide();

  setupCharts();
}

SignalLevelMainWindowClass::~SignalLevelMainWindowClass() { delete ui; }

// Two windows with five hundred bars each are made at start-up, and a window that is never shown never needs
// its bars; only placeSignals reads them, and only in a shown window.
void SignalLevelMainWindowClass::ensurePool() {
  if (!pool.isEmpty()) return;
  pool.reserve(kFormPool);
  for (int i = 0; i < kFormPool; ++i) {
    // Made inside the row: a form moved there later would be restyled one by one.
    auto* form = new SignalForm(ui->scrollAreaWidgetContents);
    form->clear();
    // Hidden before it joins the shown row, which would otherwise show it.
    form->hide();
    ui->horizontalLayout_14->insertWidget(i, form, 0);
    pool.append(form);
  }
}

void SignalLevelMainWindowClass::showEvent(QShowEvent* event) {
  ensurePool();
  QMainWindow::showEvent(event);
}

void SignalLevelMainWindowClass::setupCharts() {
  chartPlots = {ui->customPlotGPS, ui->customPlotGLO, ui->customPlotGAL, ui->customPlotBDS,
                ui->customPlotQZS, ui->customPlotNAV, ui->customPlotSBAS};
  for (int index = 0; index < kChartCount; ++index) {
    QCustomPlot* plot = chartPlots[index];
    plot->yAxis->setLabel(QString::fromLatin1(kChartOrder[index].axisLabel));
    plot->yAxis->setLabelColor(kChartOrder[index].labelColour);
    plot->yAxis->setRange(0, kLevelAxisTop);
    dropQueuedReplot(plot);
  }
  for (QCustomPlot* plot : qAsConst(chartPlots)) chartBars.append(new QCPBars(plot->xAxis, plot->yAxis));
  for (QCustomPlot* plot : qAsConst(chartPlots)) {
    for (QCPAxis* axis : {plot->xAxis, plot->yAxis}) {
      axis->setTickLabelFont(chartFont(kTickFontPixels));
      axis->setLabelFont(chartFont(kAxisLabelFontPixels, QFont::Bold));
    }
  }
  // No replot here: a chart draws itself when first shown at its laid-out size.
}

void SignalLevelMainWindowClass::updateSatellites(const QVector<sig_satinfo_s>& table, bool nmeaSignalIds) {
  satelliteTable = table;
  this->nmeaSignalIds = nmeaSignalIds;
  clearChartLists();
  placeSignals();
  rebuildCharts();
}

void SignalLevelMainWindowClass::clearChartLists() {
  for (int index = 0; index < kChartCount; ++index) {
    chartLevels[index].resize(0);
    chartBands[index].resize(0);
  }
}

bool SignalLevelMainWindowClass::isShown(int system, int satellite) const {
  if (system == gnss::kGps || system == gnss::kCombined) {
    const int index = chartIndex(systemOfSatelliteNumber(satellite));
    return index >= 0 && chartBoxes[index]->isChecked();
  }
  return enabledSystems.contains(system);
}

void SignalLevelMainWindowClass::placeSignals() {
  if (!isVisible()) return;
  ensurePool();
  double highest = 0;
  for (const sig_satinfo_s& entry : qAsConst(satelliteTable)) {
    for (const sat_entry_s& sat : entry.sats) {
      for (const satliteinfo_s& signal : sat.sigs) highest = std::max(highest, static_cast<double>(signal.snr.value));
    }
  }
  const int scale = levelScaleOf(highest);
  const bool collapsed = ui->label_Code->isHidden();

  int next = 0;  // the first unused bar
  for (const sig_satinfo_s& entry : qAsConst(satelliteTable)) {
    for (auto sat = entry.sats.cbegin(); sat != entry.sats.cend(); ++sat) {
      if (!isShown(entry.sys_id, sat.key())) continue;
      for (auto signal = sat->sigs.cbegin(); signal != sat->sigs.cend(); ++signal) {
        const qint64 level = signal->snr.value;
        if (level == 0 || next == pool.size()) continue;
        signal_bar_s bar;
        bar.sys_id = entry.sys_id;
        bar.sat_id = sat.key();
        bar.sig_id = signal.key();
        bar.used = sat->used;
        bar.nmeaSignalIds = nmeaSignalIds;
        bar.elevation.value = signal->elevation.value;
        bar.azimuth.value = signal->azimuth.value;
        bar.snr.value = level;

        SignalForm* form = pool[next++];
        form->hideDetails = collapsed;
        form->levelScale = scale;
        const int constellation = constellationOfSignal(entry.sys_id, sat.key());
        if (level > 0 && constellation != gnss::kNone) {
          const int index = chartIndex(constellation);
          chartLevels[index].append(static_cast<double>(level));
          chartBands[index].append(signalLabelRow(constellation, signal.key(), nmeaSignalIds).at(0));
        }
        if (form->isHidden()) form->show();
        form->setData(bar);
      }
    }
  }
  for (; next < pool.size(); ++next) {
    pool[next]->clear();
    pool[next]->hide();
  }
}

void SignalLevelMainWindowClass::rebuildCharts() {
  QVector<double> keys[kChartCount];
  int longest = 0;
  for (int index = 0; index < kChartCount; ++index) {
    const int count = chartLevels[index].size();
    keys[index].reserve(count);
    for (int key = 0; key < count; ++key) keys[index].append(key);
    chartBars[index]->setData(keys[index], chartLevels[index], true);
    longest = std::max(longest, count);
  }
  for (int index = 0; index < kChartCount; ++index) {
    QSharedPointer<QCPAxisTickerText> ticker(new QCPAxisTickerText);
    ticker->setTicks(keys[index], chartBands[index]);
    QCPAxis* axis = chartPlots[index]->xAxis;
    axis->setTicker(ticker);
    axis->setSubTicks(false);
    axis->setTickLength(0, kOutsideTickLength);
    // One range for all charts, so that their bars line up.
    axis->setRange(-1, longest + 1);
    axis->setUpperEnding(QCPLineEnding(QCPLineEnding::esSpikeArrow, kArrowWidth, kArrowLength));
    chartBars[index]->setWidth(kBarWidth);
    chartBars[index]->setBrush(kBarColour);
    chartPlots[index]->replot(QCustomPlot::rpRefreshHint);
  }
}

void SignalLevelMainWindowClass::on_pushButtonBand_clicked() {
  const bool expand = ui->label_Code->isHidden();
  QFont font = ui->pushButtonBand->font();
  font.setWeight(expand ? QFont::Normal : QFont::Bold);
  ui->pushButtonBand->setFont(font);
  ui->pushButtonBand->setText(expand ? QStringLiteral("Band") : QStringLiteral("..."));
  for (QWidget* caption : {ui->label_Code, ui->label_PRN, ui->label_Elev, ui->label_Azim}) caption->setVisible(expand);
  clearChartLists();
  placeSignals();
  rebuildCharts();
}

void SignalLevelMainWindowClass::updateSystemFilter() {
  enabledSystems.clear();
  for (int index = 0; index < kChartCount; ++index) {
    if (chartBoxes[index]->isChecked()) enabledSystems.insert(kChartOrder[index].system);
  }
  placeSignals();
}

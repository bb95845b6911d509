// The window's construction, its fixed tables, the per-row styling and the window's own events.
#include "logplot_mainwindow.h"

#include <QCloseEvent>
#include <QHash>
#include <QMenu>
#include <QTimer>
#include <qcustomplot.h>
#include <utility>

#include "deferred_scroll_area.h"
#include "filter_options_dialog.h"
#include "log_plot_graph.h"
#include "text_colour.h"
#include "ui_logPlot_MainWindow.h"
#include "url_drag.h"
#include "when_first_shown.h"

namespace {
constexpr int kAxisLabelPixels = 16;
constexpr int kBoldWeight = 75;
constexpr double kStatusTickStep = 1.0;
constexpr double kCurvePenWidth = 0.5;
constexpr double kCurveScatterSize = 3;
constexpr double kTotalScatterSize = 6;
constexpr double kTracerSize = 6;
const QString kPlotFontFamily = QStringLiteral("Microsoft YaHei UI");
const QString kWhiteSwatch = QStringLiteral("background-color: #FFFFFF");
const QString kDisabledBoxStyle = QStringLiteral("color: rgb(170, 170, 170)");
const char* const kSidePanelSheet = "background-color: rgb(255, 255, 255);";
// Menus of the menu bar hidden at first: File, View and Help.
constexpr int kHiddenMenus[] = {0, 1, 3};

// Each line's check box captioned in the line's colour through its palette: a style sheet on each of these 61
// boxes was parsed and polished for both windows at start-up.
void colourCurveBoxes(const Ui_logPlot_MainWindow& ui) {
  const std::pair<QCheckBox*, QColor> boxColours[] = {
      {ui.checkBox_GQALL, QColor(119, 0, 119)},
      {ui.checkBox_GQL1CA, QColor(122, 0, 153)},
      {ui.checkBox_GQL1CD, QColor(255, 62, 255)},
      {ui.checkBox_GQL1CP, QColor(204, 0, 255)},
      {ui.checkBox_GQLIS, QColor(227, 142, 255)},
      {ui.checkBox_GQL2CM, QColor(85, 0, 136)},
      {ui.checkBox_GQL2CL, QColor(153, 0, 255)},
      {ui.checkBox_GQL5I, QColor(210, 142, 255)},
      {ui.checkBox_GQL5Q, QColor(232, 204, 255)},
      {ui.checkBox_GQL6D, QColor(159, 136, 255)},
      {ui.checkBox_GQL6E, QColor(153, 153, 255)},
      {ui.checkBox_GLALL, QColor(136, 102, 0)},
      {ui.checkBox_GLG1CA, QColor(221, 170, 0)},
      {ui.checkBox_GLG1P, QColor(255, 221, 85)},
      {ui.checkBox_GLG2CA, QColor(238, 238, 0)},
      {ui.checkBox_GLG2P, QColor(189, 183, 107)},
      {ui.checkBox_WAAS, QColor(0, 0, 205)},
      {ui.checkBox_SDCM, QColor(255, 215, 0)},
      {ui.checkBox_EGNOS, QColor(143, 188, 143)},
      {ui.checkBox_BDSBAS, QColor(255, 0, 0)},
      {ui.checkBox_MSAS, QColor(199, 21, 133)},
      {ui.checkBox_GAGAN, QColor(128, 0, 128)},
      {ui.checkBox_GAALL, QColor(0, 100, 0)},
      {ui.checkBox_GaE5a, QColor(46, 139, 87)},
      {ui.checkBox_GaE5b, QColor(60, 179, 113)},
      {ui.checkBox_GaE5ab, QColor(154, 205, 50)},
      {ui.checkBox_GaE6A, QColor(0, 255, 0)},
      {ui.checkBox_GaE6BC, QColor(124, 252, 0)},
      {ui.checkBox_GaL1A, QColor(173, 255, 47)},
      {ui.checkBox_GaL1BC, QColor(144, 238, 144)},
      {ui.checkBox_BlackLine, QColor(220, 20, 60)},
      {ui.checkBox_GIALL, QColor(140, 0, 68)},
      {ui.checkBox_GIL5SPS, QColor(255, 183, 221)},
      {ui.checkBox_GISSPS, QColor(162, 0, 85)},
      {ui.checkBox_GIL5RS, QColor(255, 0, 136)},
      {ui.checkBox_GISRS, QColor(255, 68, 170)},
      {ui.checkBox_GIL1SPS, QColor(255, 136, 194)},
      {ui.checkBox_GPSL5I, QColor(85, 85, 255)},
      {ui.checkBox_GPSL1CA, QColor(72, 61, 139)},
      {ui.checkBox_GPSL1PY, QColor(0, 0, 205)},
      {ui.checkBox_GPSL2PY, QColor(100, 149, 237)},
      {ui.checkBox_GPSL2CM, QColor(0, 191, 255)},
      {ui.checkBox_GPALL, QColor(85, 0, 221)},
      {ui.checkBox_GPSL1M, QColor(30, 144, 255)},
      {ui.checkBox_GPSL2CL, QColor(135, 206, 250)},
      {ui.checkBox_GPSL5Q, QColor(173, 216, 230)},
      {ui.checkBox_GBALL, QColor(136, 0, 0)},
      {ui.checkBox_BDSB1I, QColor(204, 0, 0)},
      {ui.checkBox_BDSB1Q, QColor(255, 51, 51)},
      {ui.checkBox_BDSB1C, QColor(255, 136, 136)},
      {ui.checkBox_BDSB1A, QColor(164, 45, 0)},
      {ui.checkBox_BDSB2a, QColor(255, 85, 17)},
      {ui.checkBox_BDSB2b, QColor(255, 164, 136)},
      {ui.checkBox_BDSB2ab, QColor(187, 85, 0)},
      {ui.checkBox_BDSB3I, QColor(238, 119, 0)},
      {ui.checkBox_BDSB3Q, QColor(255, 170, 51)},
      {ui.checkBox_BDSB3A, QColor(255, 187, 102)},
      {ui.checkBox_BDSB2I, QColor(255, 221, 170)},
      {ui.checkBox_BDSB2Q, QColor(255, 204, 204)},
      {ui.checkBox_GrandMean, QColor(0, 0, 0)},
      {ui.checkBox_Status, QColor(0, 255, 255)},
  };
  for (const auto& [box, colour] : boxColours) colourText(box, colour);
}
}  // namespace

logPlot_MainWindow::logPlot_MainWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui_logPlot_MainWindow) {
  ui->setupUi(this);
  colourCurveBoxes(*ui);
  setWindowTitle(QStringLiteral("DRAVOLog"));
  // The side panel, hidden at start, has a white background under its few hundred widgets. A style sheet is
  // matched against every widget below the one it is set on: for the panel that is done when it is first shown.
  // (Its Plots page gives their regular weight in the form: set at construction, the sheet kept them from the
  // tabs' bold.)
  for (QWidget* panelPage : {static_cast<QWidget*>(ui->scrollArea_CNo), static_cast<QWidget*>(ui->scrollArea)}) {
    whenFirstShown(panelPage, [panelPage] { panelPage->setStyleSheet(QString::fromLatin1(kSidePanelSheet)); });
  }

  QFont axisFont = ui->customPlot->font();
  axisFont.setPixelSize(kAxisLabelPixels);
  axisFont.setWeight(kBoldWeight);
  axisFont.setFamily(kPlotFontFamily);
  ui->customPlot->xAxis->setLabelFont(axisFont);
  ui->customPlot->yAxis->setLabelFont(axisFont);
  ui->customPlot->yAxis2->setLabelFont(axisFont);
  ui->customPlot->yAxis->setLabel(QStringLiteral("C/No(dB-Hz)"));
  ui->customPlot->yAxis2->setLabel(QStringLiteral("Status(0=No Fix/1=Fix)"));
  ui->customPlot->yAxis2->setVisible(true);
  QSharedPointer<QCPAxisTickerFixed> statusTicker(new QCPAxisTickerFixed);
  statusTicker->setTickStep(kStatusTickStep);
  ui->customPlot->yAxis2->setTicker(statusTicker);
  ui->customPlot->setNoAntialiasingOnDrag(true);

  initCurveColours();
  buildWidgetLists();
  setupGraphs();

  connect(ui->customPlot, &QCustomPlot::mouseMove, this, &logPlot_MainWindow::myMoveMouseEvent);
  setAcceptDrops(true);

  tracer = new QCPItemTracer(ui->customPlot);
  tracer->setInterpolating(false);
  tracer->setStyle(QCPItemTracer::tsCircle);
  tracer->setPen(QPen(Qt::red));
  tracer->setBrush(QBrush(Qt::red, Qt::SolidPattern));
  tracer->setSize(kTracerSize);

  contextMenu = new QMenu(this);
  clearAction = new QAction(tr("Clear"), this);
  refreshAction = new QAction(tr("Refresh"), this);
  comparisonAction = new QAction(tr("Comparison"), this);
  comparisonAction->setCheckable(true);
  comparisonAction->setChecked(true);
  connect(ui->customPlot, &QCustomPlot::mousePress, ui->customPlot,
          [this](QMouseEvent* event) { onPlotMousePress(event); }, Qt::DirectConnection);

  resetSeriesStores();
  redrawTimer = new QTimer(this);
  seriesTimer = new QTimer(this);
  connect(redrawTimer, &QTimer::timeout, this, &logPlot_MainWindow::timeToRePlotShow);
  connect(seriesTimer, &QTimer::timeout, this, &logPlot_MainWindow::timeToDataPress);

  graphKeys = QVector<QVector<double>>(logplot::kGraphCount);
  graphValues = QVector<QVector<double>>(logplot::kGraphCount);
  curveStats = QVector<logplot::CurveStats>(logplot::kSignalCurves);
  autoChecked = QVector<bool>(logplot::kAutoCheckedEntries, false);

  filterDialog = new FilterOptionsDialog(this);

  ui->groupBox_SystemID->hide();
  ui->checkBox_GrandMean->hide();
  ui->groupBox_FrequencyBands->hide();
  ui->pushButton->setText(QStringLiteral(">"));
  ui->tabWidget->hide();
  const QList<QAction*> menus = ui->menubar->actions();
  for (const int index : kHiddenMenus) menus.at(index)->setVisible(false);
  ui->radioButton_FBCEP->hide();
  // The exports are reached from the File menu; its "Open File" has nothing to open.
  ui->menuFile->menuAction()->setVisible(true);
  ui->actionOpen_File->setVisible(false);
  prompt = std::make_unique<PlotDialogs>();
}

logPlot_MainWindow::~logPlot_MainWindow() { delete ui; }

QCustomPlot* logPlot_MainWindow::plot() const { return ui->customPlot; }

void logPlot_MainWindow::initCurveColours() {
  const logplot::CurveTables& tables = logplot::curveTables();
  curveColours.clear();
  for (const QString& name : tables.colourNames) curveColours.append(QColor(name));
  curveNames = tables.names;
  curveTextStyles = tables.textStyles;
  systemNames = tables.systemNames;
  cepNames = tables.cepNames;
  signalShortNames = tables.signalShortNames;
}

void logPlot_MainWindow::buildWidgetLists() {
  curveCheckBoxes = {
      ui->checkBox_GPALL,
      ui->checkBox_GPSL1CA,
      ui->checkBox_GPSL1PY,
      ui->checkBox_GPSL1M,
      ui->checkBox_GPSL2PY,
      ui->checkBox_GPSL2CM,
      ui->checkBox_GPSL2CL,
      ui->checkBox_GPSL5I,
      ui->checkBox_GPSL5Q,
      ui->checkBox_GLALL,
      ui->checkBox_GLG1CA,
      ui->checkBox_GLG1P,
      ui->checkBox_GLG2CA,
      ui->checkBox_GLG2P,
      ui->checkBox_GAALL,
      ui->checkBox_GaE5a,
      ui->checkBox_GaE5b,
      ui->checkBox_GaE5ab,
      ui->checkBox_GaE6A,
      ui->checkBox_GaE6BC,
      ui->checkBox_GaL1A,
      ui->checkBox_GaL1BC,
      ui->checkBox_GBALL,
      ui->checkBox_BDSB1I,
      ui->checkBox_BDSB1Q,
      ui->checkBox_BDSB1C,
      ui->checkBox_BDSB1A,
      ui->checkBox_BDSB2a,
      ui->checkBox_BDSB2b,
      ui->checkBox_BDSB2ab,
      ui->checkBox_BDSB3I,
      ui->checkBox_BDSB3Q,
      ui->checkBox_BDSB3A,
      ui->checkBox_BDSB2I,
      ui->checkBox_BDSB2Q,
      ui->checkBox_GQALL,
      ui->checkBox_GQL1CA,
      ui->checkBox_GQL1CD,
      ui->checkBox_GQL1CP,
      ui->checkBox_GQLIS,
      ui->checkBox_GQL2CM,
      ui->checkBox_GQL2CL,
      ui->checkBox_GQL5I,
      ui->checkBox_GQL5Q,
      ui->checkBox_GQL6D,
      ui->checkBox_GQL6E,
      ui->checkBox_GIALL,
      ui->checkBox_GIL5SPS,
      ui->checkBox_GISSPS,
      ui->checkBox_GIL5RS,
      ui->checkBox_GISRS,
      ui->checkBox_GIL1SPS,
      ui->checkBox_WAAS,
      ui->checkBox_SDCM,
      ui->checkBox_EGNOS,
      ui->checkBox_BDSBAS,
      ui->checkBox_MSAS,
      ui->checkBox_GAGAN
  };
  // One walk over the window's few hundred labels: a search by name per label would walk them all each time.
  QHash<QString, QLabel*> labelsByName;
  for (QLabel* label : findChildren<QLabel*>()) labelsByName.insert(label->objectName(), label);
  for (int i = 0; i < logplot::kSignalCurves; ++i) {
    const QString number = QString::number(i);
    cnoLabels.append(labelsByName.value(QStringLiteral("label_CNo_") + number));
    avgLabels.append(labelsByName.value(QStringLiteral("label_AVG_") + number));
    maxLabels.append(labelsByName.value(QStringLiteral("label_MAX_") + number));
    minLabels.append(labelsByName.value(QStringLiteral("label_MIN_") + number));
    swatchLabels.append(labelsByName.value(QStringLiteral("label_C_") + QString::number(i + 1)));
  }
}

void logPlot_MainWindow::setupGraphs() {
  QCustomPlot* customPlot = ui->customPlot;
  LogPlotGraph::addTo(customPlot, customPlot->xAxis, customPlot->yAxis);
  for (int i = 0; i < curveColours.size() - 3; ++i) {
    LogPlotGraph::addTo(customPlot, customPlot->xAxis, customPlot->yAxis);
    QCPGraph* graph = customPlot->graph(i);
    graph->setName(curveNames.at(i));
    graph->setPen(QPen(QBrush(curveColours.at(i), Qt::SolidPattern), kCurvePenWidth, Qt::SolidLine, Qt::SquareCap,
                       Qt::BevelJoin));
    graph->setLineStyle(QCPGraph::lsLine);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, kCurveScatterSize));
  }
  QCPGraph* threshold = customPlot->graph(logplot::kThresholdGraph);
  threshold->setName(curveNames.at(logplot::kThresholdGraph));
  QPen dashed(curveColours.at(logplot::kThresholdGraph));
  dashed.setWidth(1);
  dashed.setStyle(Qt::DashLine);
  threshold->setPen(dashed);
  ui->checkBox_BlackLine->setCheckState(Qt::Checked);

  QCPGraph* status = customPlot->addGraph(customPlot->xAxis, customPlot->yAxis2);
  status->setName(curveNames.at(logplot::kStatusGraph));
  status->setPen(QPen(QBrush(curveColours.at(logplot::kStatusGraph)), 1, Qt::SolidLine));
  ui->checkBox_Status->setCheckState(Qt::Checked);

  QCPGraph* total = customPlot->addGraph(customPlot->xAxis, customPlot->yAxis);
  total->setName(curveNames.at(logplot::kTotalGraph));
  total->setPen(QPen(QBrush(curveColours.at(logplot::kTotalGraph)), 1, Qt::SolidLine));
  total->setLineStyle(QCPGraph::lsLine);
  total->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone, kTotalScatterSize));
  ui->checkBox_GrandMean->setCheckState(Qt::Checked);

  if (ui->radioButton_CNo->isChecked()) {
    customPlot->yAxis->setLabel(QStringLiteral("C/No(dB-Hz)"));
    total->setVisible(false);
  } else if (ui->radioButton_View->isChecked()) {
    customPlot->yAxis->setLabel(QStringLiteral("SVs"));
    total->setVisible(true);
  } else if (ui->radioButton_Used->isChecked()) {
    customPlot->yAxis->setLabel(QStringLiteral("SUs"));
    total->setVisible(false);
  } else if (ui->radioButton_FBCEP->isChecked()) {
    customPlot->yAxis->setLabel(QStringLiteral("CEP(dB-Hz)"));
    total->setVisible(false);
  }
  const QList<QCPAxis*> axes = {customPlot->yAxis, customPlot->xAxis, customPlot->yAxis2};
  customPlot->axisRect()->setRangeDragAxes(axes);
  customPlot->axisRect()->setRangeZoomAxes(axes);
}

void logPlot_MainWindow::onPlotMousePress(QMouseEvent* event) {
  qDebug("mousePress");
  if (event->button() != Qt::RightButton) return;
  prepareContextMenu();
  contextMenu->popup(event->globalPos());
}

void logPlot_MainWindow::prepareContextMenu() {
  clearAction->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Delete));
  refreshAction->setShortcut(QKeySequence(Qt::Key_F5));
  const std::pair<QAction*, void (logPlot_MainWindow::*)()> entries[] = {
      {clearAction, &logPlot_MainWindow::OnClearAction},
      {refreshAction, &logPlot_MainWindow::OnResetAction},
      {comparisonAction, &logPlot_MainWindow::OnDatarComparisonAction}};
  for (const auto& [action, slot] : entries) {
    if (contextMenu->actions().contains(action)) continue;
    contextMenu->addAction(action);
    connect(action, &QAction::triggered, this, slot, Qt::UniqueConnection);
  }
}

void logPlot_MainWindow::styleCurveCheckbox(QCheckBox* box, int index, QLabel* signal, QLabel* mean, QLabel* maximum,
                                            QLabel* minimum, QLabel* swatch) {
  const bool shown = box->isChecked();
  for (QLabel* label : {signal, mean, maximum, minimum}) label->setVisible(shown);
  swatch->setStyleSheet(shown ? QStringLiteral("background-color: %1").arg(curveColours.at(index).name())
                              : kWhiteSwatch);
  swatch->setVisible(shown);
  ui->customPlot->graph(index)->setVisible(shown);
  box->setStyleSheet(box->isEnabled() ? curveTextStyles.at(index) : kDisabledBoxStyle);
}

void logPlot_MainWindow::wheelEvent(QWheelEvent*) {}

void logPlot_MainWindow::closeEvent(QCloseEvent* event) {
  emit signalTimer(false);
  redrawTimer->stop();
  seriesTimer->stop();
  emit sigCloseSQL();
  closed = true;
  hide();
  event->accept();
}

void logPlot_MainWindow::dragEnterEvent(QDragEnterEvent* event) { acceptUrlDrag(event); }

void logPlot_MainWindow::on_pushButton_clicked() { setSidePanelVisible(sidePanelToggle); }

void logPlot_MainWindow::setSidePanelVisible(bool show) {
  // The pages' contents, hidden since start, are laid out in their scroll areas when the panel is first shown.
  if (show) {
    ui->scrollArea_CNo->takeContent();
    ui->scrollArea->takeContent();
  }
  ui->pushButton->setText(show ? QStringLiteral("<") : QStringLiteral(">"));
  ui->tabWidget->setVisible(show);
  sidePanelToggle = !show;
}

void logPlot_MainWindow::on_actionFilter_options_triggered() { filterDialog->show(); }

void logPlot_MainWindow::closeDatabase() { emit sigCloseSQL(); }

void logPlot_MainWindow::clearDataOrigin() { clearAllData(); }

// Menu entries without an action of their own.
void logPlot_MainWindow::on_actionOpen_File_triggered() {}
void logPlot_MainWindow::on_actionAbout_DRAVOLog_triggered() {}
void logPlot_MainWindow::on_actionHelp_triggered() {}

// How the user works with the plot: its right-button menus, the copied statistics, the cursor read-out, the
// keys, a dropped log file's name, the chart type and the first-run guide's file.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSettings>
#include <QSysInfo>
#include <QToolTip>
#include <qcustomplot.h>

#include "log_plot_settings.h"
#include "logplot_mainwindow.h"
#include "private_files.h"
#include "ui_logPlot_MainWindow.h"

namespace {
constexpr int kKeyDigits = 6;
constexpr int kValueDecimals = 2;
constexpr double kMillisecondsPerSecond = 1000.0;
const QString kGuideFile = QStringLiteral("NoviceBootConfiguration.ini");

// Filled placeholder by placeholder, lowest number first: %1 colour, %2 name, %3 key, %4 UTC, %5 value.
const QString kDataRow = QStringLiteral(
    "<tr><td><font color=%1> %2</font></td><td><font color=%1>,</font></td><td><font color=%1>X:&nbsp;%3 "
    "</font></font></td> <td><font color=%1>,</font></td><td><font color=%1>UTC:&nbsp;%4 </font></font></td> "
    "<td><font color=%1>,</font></td><td><font color=%1>Y:&nbsp;%5 </font></font></td></tr>");
const QString kHeaderRow = QStringLiteral(
    "<tr><td><font color=\"#FFFFFF\"> %2</font></td><td><font color=\"#FFFFFF\">,</font></td><td><font "
    "color=\"#FFFFFF\">X:&nbsp;%3 </font></font></td> <td><font color=\"#FFFFFF\">,</font></td><td><font "
    "color=\"#FFFFFF\">UTC:&nbsp;%4 </font></font></td> <td><font color=\"#FFFFFF\">,</font></td><td><font "
    "color=\"#FFFFFF\">Y:&nbsp;%5 </font></font></td></tr>");
const QString kReadOut = QStringLiteral("<h4>%1</h4> <table>%2</table> ");
}  // namespace

void logPlot_MainWindow::OnClearAction() { clearAllData(); }

void logPlot_MainWindow::OnResetAction() { rescaleToVisibleGraphs(); }

void logPlot_MainWindow::rescaleToVisibleGraphs() { ui->customPlot->rescaleAxes(true); }

// The action toggled itself before this runs; the state it reached stands.
void logPlot_MainWindow::OnDatarComparisonAction() {
  const bool on = comparisonAction->isChecked();
  comparisonAction->setCheckable(true);
  comparisonAction->setChecked(on);
}

void logPlot_MainWindow::OnCopyAction() {
  QString text;
  for (int i = 0; i < curveCheckBoxes.size(); ++i) {
    if (!curveCheckBoxes[i]->isChecked() || cnoLabels[i]->text().isEmpty()) continue;
    text += cnoLabels[i]->text() + QLatin1Char(':') + avgLabels[i]->text() + QLatin1Char(' ') +
            maxLabels[i]->text() + QLatin1Char(' ') + minLabels[i]->text() + QLatin1Char('\n');
  }
  QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

// Never connected: the plot has no release signal without arguments. Kept as the plot's menu opened modally.
void logPlot_MainWindow::mouseReleaseSlots() {
  prepareContextMenu();
  contextMenu->exec(QCursor::pos());
}

void logPlot_MainWindow::myMoveMouseEvent(QMouseEvent* event) {
  QCustomPlot* customPlot = ui->customPlot;
  if (fixStatusByEpoch.empty() || !comparisonAction->isChecked()) {
    tracer->setVisible(false);
    customPlot->replot(QCustomPlot::rpQueuedReplot);
    return;
  }
  tracer->setVisible(true);
  tracer->setPen(QPen(Qt::black, 1, Qt::DashLine));
  tracer->setStyle(QCPItemTracer::tsCrosshair);
  tracer->setGraph(customPlot->graph(logplot::kStatusGraph));
  tracer->setGraphKey(customPlot->xAxis->pixelToCoord(event->pos().x()));
  // The tracer settles on a data point only when drawn: this is where the previous redraw put it.
  const double key = tracer->position->key();

  const int listed = customPlot->graphCount() - (ui->radioButton_CNo->isChecked() ? 1 : 0);
  QString rows;
  for (int i = 0; i < listed; ++i) rows += readOutRow(i, key);
  if (!rows.isEmpty()) {
    const QString header = kHeaderRow.arg(QStringLiteral("CurveName")).arg(QString()).arg(QString()).arg(QString());
    QToolTip::showText(event->globalPos(), kReadOut.arg(QStringLiteral("Comparison")).arg(header + rows), this,
                       rect());
  }
  customPlot->replot(QCustomPlot::rpQueuedReplot);
}

QString logPlot_MainWindow::readOutRow(int index, double key) const {
  const QCPGraph* graph = ui->customPlot->graph(index);
  const QSharedPointer<QCPGraphDataContainer> data = graph->data();
  const QVector<double>& keys = graphKeys[index];
  if (data->isEmpty() || key < data->constBegin()->key || keys.isEmpty() || key > keys.last() ||
      !graph->visible()) {
    return QString();
  }
  const auto point = data->findBegin(key, false);  // bisection: the first point not before the key
  if (point == data->constEnd()) return QString();
  const auto time = timeByEpoch.find(key);
  const double seconds = time == timeByEpoch.end() ? 0.0 : time->second;
  const QString utc = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(seconds * kMillisecondsPerSecond), Qt::UTC)
                          .toString(QStringLiteral("hh:mm:ss.zzz"));
  return kDataRow.arg(curveColours.at(index).name())
      .arg(graph->name())
      .arg(QString::number(key, 'g', kKeyDigits))
      .arg(utc)
      .arg(QString::number(point->value, 'f', kValueDecimals));
}

void logPlot_MainWindow::keyReleaseEvent(QKeyEvent* event) {
  const bool control = event->modifiers().testFlag(Qt::ControlModifier);
  if (event->key() == Qt::Key_F5) {
    rescaleToVisibleGraphs();
    ui->customPlot->replot(QCustomPlot::rpQueuedReplot);
  }
  if (event->key() == Qt::Key_C && control) OnCopyAction();
  if (event->key() == Qt::Key_Delete && control) clearAllData();
}

// Releases outside the plot: the right button offers to copy the statistics.
void logPlot_MainWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) return;
  auto* menu = new QMenu(this);
  auto* perfect = new QAction(tr("Perfect"), this);
  perfect->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_C));
  connect(perfect, &QAction::triggered, this, &logPlot_MainWindow::OnCopyAction);
  menu->addAction(perfect);
  menu->exec(QCursor::pos());
  qDeleteAll(menu->actions());
  delete menu;
}

// A dropped log file names the window and the quick exports; the file itself is not read.
void logPlot_MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  const QFileInfo file(urls.first().toLocalFile());
  if (file.isDir()) return;
  const QString base = file.baseName();
  if (base.isEmpty()) return;
  fileBaseName = base;
  setWindowTitle(QStringLiteral("DRAVOLog (%1)").arg(file.fileName()));
}

void logPlot_MainWindow::on_actionScatter_Plot_triggered() { chooseChartType(true); }

void logPlot_MainWindow::on_actionline_Chart_triggered() { chooseChartType(false); }

void logPlot_MainWindow::chooseChartType(bool scatter) {
  if (scatterMode == scatter) return;
  scatterMode = scatter;
  refreshGraphs();
  setupYAxis();
}

void logPlot_MainWindow::setGuideButtons(QAbstractButton* first, QAbstractButton* second) {
  guideButtons = {first, second};
}

void logPlot_MainWindow::buttonClicked(QAbstractButton* butClicked) {
  if (butClicked == nullptr) return;
  if (butClicked == guideButtons[0] || butClicked == guideButtons[1]) writeNoviceBootConfig();
}

void logPlot_MainWindow::writeNoviceBootConfig() {
  const QString path = logplot::settingsFile(kGuideFile);
  dv::touchPrivateFile(path);  // the program's settings are for its user alone
  QSettings settings(path, QSettings::IniFormat);
  settings.setValue(QStringLiteral("gFlag"), QStringLiteral("0"));
  settings.setValue(QStringLiteral("machineName"), QSysInfo::machineHostName());
}

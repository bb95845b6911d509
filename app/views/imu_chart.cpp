#include "imu_chart.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <qcustomplot.h>

#include "imu_channel_statistics.h"

namespace {
constexpr int kTracerSize = 6;
constexpr int kStatisticsColumns = 4;
const QColor kSelectionBrush(0, 0, 100, 50);

QString zeroText(int decimals) { return QString::number(0.0, 'f', decimals); }
}  // namespace

ImuChart::ImuChart(const ImuChartWidgets& widgets, QObject* menuParent)
    : QObject(widgets.plot), widgets(widgets), retainedValues(widgets.channels.size()) {
  QCustomPlot* plot = widgets.plot;
  timer = new QTimer(this);
  tracer = new QCPItemTracer(plot);
  tracer->setInterpolating(false);
  tracer->setStyle(QCPItemTracer::tsCircle);
  tracer->setPen(QPen(Qt::red));
  tracer->setBrush(QBrush(Qt::red));
  tracer->setSize(kTracerSize);

  menu = new QMenu(qobject_cast<QWidget*>(menuParent));
  clearAction = new QAction(tr("Clear"), menuParent);
  refreshAction = new QAction(tr("Refresh"), menuParent);
  comparisonAction = new QAction(tr("Comparison"), menuParent);
  comparisonAction->setCheckable(true);
  comparisonAction->setChecked(true);
  menu->addActions({clearAction, refreshAction, comparisonAction});
  connect(menu, &QMenu::aboutToHide, this, &ImuChart::rearm);

  if (widgets.temperatureAxis) {
    plot->axisRect()->setRangeDragAxes({plot->xAxis, plot->yAxis, plot->yAxis2});
    plot->axisRect()->setRangeZoomAxes({plot->xAxis, plot->yAxis, plot->yAxis2});
    plot->yAxis2->setVisible(true);
    plot->yAxis2->setRange(kTemperatureStartLower, kTemperatureStartUpper);
  }
  for (int i = 0; i < widgets.channels.size(); ++i) {
    const bool right = widgets.temperatureAxis && i == widgets.channels.size() - 1;
    QCPGraph* graph = plot->addGraph(plot->xAxis, right ? plot->yAxis2 : plot->yAxis);
    graph->setName(QString::fromUtf8(widgets.channels[i].name));
    graph->setPen(QPen(widgets.channels[i].colour, 1, Qt::SolidLine));
  }
  plot->xAxis->setVisible(false);
  plot->xAxis->setRange(0, windowSize());
  setValueRange();
  connect(plot, &QCustomPlot::mousePress, this, &ImuChart::press);
}

int ImuChart::windowSize() const { return widgets.windowSize->currentText().toInt(); }

void ImuChart::append(double key, qint64 stamp, const double* values) {
  retainedKeys.append(key);
  retainedStamps.append(stamp);
  for (int i = 0; i < retainedValues.size(); ++i) {
    retainedValues[i].append(roundedThroughText(values[i], widgets.channels[i].decimals));
  }
}

// Trimmed samples are first only counted; they leave the vectors in one move once they are as many as the
// window holds, so that a drain does not move the whole window.
void ImuChart::trim() {
  const int excess = retainedCount() - windowSize();
  if (excess <= 0) return;
  trimmed += excess;
  if (trimmed < windowSize()) return;
  retainedKeys.remove(0, trimmed);
  retainedStamps.remove(0, trimmed);
  for (QVector<double>& values : retainedValues) values.remove(0, trimmed);
  trimmed = 0;
}

int ImuChart::retainedCount() const { return retainedKeys.size() - trimmed; }

void ImuChart::setValueRange() {
  const double a = widgets.rangeMin->value();
  const double b = widgets.rangeMax->value();
  widgets.plot->yAxis->setRange(qMin(a, b), qMax(a, b));
}

void ImuChart::replot() {
  if (retainedCount() == 0) return;
  QCustomPlot* plot = widgets.plot;
  const QVector<double> shownKeys = keys();
  for (int i = 0; i < retainedValues.size(); ++i) plot->graph(i)->setData(shownKeys, values(i), false);
  plot->rescaleAxes();
  setValueRange();
  plot->xAxis->setRange(shownKeys.first(), shownKeys.first() + windowSize());
  if (widgets.temperatureAxis) plot->yAxis2->setRange(kTemperatureLower, kTemperatureUpper);
  plot->replot(QCustomPlot::rpQueuedReplot);
  updateStatistics();
}

void ImuChart::updateStatistics() {
  for (int i = 0; i < widgets.channels.size(); ++i) {
    const ImuChannel& channel = widgets.channels[i];
    const ImuChannelStatistics figures = channelStatistics(values(i));
    const double shown[kStatisticsColumns] = {figures.minimum, figures.average, figures.maximum, figures.stdev};
    for (int column = 0; column < kStatisticsColumns; ++column) {
      if (channel.labels[column] != nullptr) {
        channel.labels[column]->setText(QString::number(shown[column], 'f', channel.decimals));
      }
    }
  }
}

void ImuChart::resetStatistics() {
  for (const ImuChannel& channel : widgets.channels) {
    for (QLabel* label : channel.labels) {
      if (label != nullptr) label->setText(zeroText(channel.decimals));
    }
  }
}

void ImuChart::clearCurves() {
  for (int i = 0; i < retainedValues.size(); ++i) widgets.plot->graph(i)->data()->clear();
  widgets.plot->replot(QCustomPlot::rpQueuedReplot);
  retainedKeys.clear();
  retainedStamps.clear();
  for (QVector<double>& values : retainedValues) values.clear();
  trimmed = 0;
  resetStatistics();
}

void ImuChart::restart() {
  for (int i = 0; i < retainedValues.size(); ++i) widgets.plot->graph(i)->data()->clear();
  retainedKeys.clear();
  retainedStamps.clear();
  for (QVector<double>& values : retainedValues) values.clear();
  trimmed = 0;
  widgets.plot->replot(QCustomPlot::rpRefreshHint);
  resetStatistics();
  widgets.pauseButton->setText(tr("Pause Chart"));
  timer->start(kPlotIntervalMs);
  isPaused = false;
  widgets.plot->setSelectionRectMode(QCP::srmNone);
}

void ImuChart::setGraphVisible(int graph, bool visible) {
  widgets.plot->graph(graph)->setVisible(visible);
  widgets.plot->replot(QCustomPlot::rpQueuedReplot);
}

void ImuChart::enableZoom() {
  QCustomPlot* plot = widgets.plot;
  plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  plot->selectionRect()->setPen(QPen(Qt::black, 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
  plot->selectionRect()->setBrush(QBrush(kSelectionBrush));
  plot->setSelectionRectMode(QCP::srmZoom);
}

void ImuChart::togglePause() {
  QCustomPlot* plot = widgets.plot;
  if (!isPaused) {
    widgets.pauseButton->setText(tr("Running Chart"));
    timer->stop();
    isPaused = true;
    QList<QCPAxis*> axes = {plot->yAxis, plot->xAxis};
    if (widgets.temperatureAxis) axes = {plot->yAxis, plot->yAxis2, plot->xAxis};
    plot->axisRect()->setRangeDragAxes(axes);
    plot->axisRect()->setRangeZoomAxes(axes);
    enableZoom();
  } else {
    widgets.pauseButton->setText(tr("Pause Chart"));
    timer->start(kPlotIntervalMs);
    isPaused = false;
    plot->setSelectionRectMode(QCP::srmNone);
  }
}

void ImuChart::resetZoom() {
  if (!isPaused) return;
  widgets.plot->rescaleAxes(true);
  setValueRange();
  if (widgets.temperatureAxis) widgets.plot->yAxis2->setRange(kTemperatureLower, kTemperatureUpper);
  widgets.plot->replot(QCustomPlot::rpQueuedReplot);
}

void ImuChart::press(QMouseEvent* event) {
  if (event->button() != Qt::RightButton || !isPaused) return;
  widgets.plot->setSelectionRectMode(QCP::srmNone);
  menu->popup(event->globalPos());
}

void ImuChart::rearm() { enableZoom(); }

// The marker follows graph 0 to the sample nearest the mouse; the tooltip lists every visible graph at that
// sample. Rows whose sample is no longer retained are left out.
QString ImuChart::comparisonRows(double key) const {
  QString rows = QStringLiteral("<tr><%1</tr> ").arg(QString());
  const int index = retainedCount() == 0 ? -1 : static_cast<int>(key - retainedKeys[trimmed]);
  if (index < 0 || index >= retainedCount()) return rows;
  const qint64 stamp = retainedStamps[trimmed + index];
  const QString utc = QDateTime::fromMSecsSinceEpoch(stamp, Qt::UTC).toString(QStringLiteral("hh:mm:ss.zzz"));
  for (int i = 0; i < widgets.channels.size(); ++i) {
    QCPGraph* graph = widgets.plot->graph(i);
    if (!graph->visible()) continue;
    const auto point = graph->data()->findBegin(key, false);
    if (point == graph->data()->constEnd()) continue;
    rows += QStringLiteral(
                "<tr><td><font color=%1>&nbsp;%2&nbsp;</font></td><td><font color=%1>,</font></td><td><font "
                "color=%1>Unix:&nbsp;%3</font></td><td><font color=%1>,</font></td><td><font "
                "color=%1>UTC:&nbsp;%4 </font></td><td><font color=%1>,</font></td><td><font "
                "color=%1>V:&nbsp;%5</font></td></tr>")
                .arg(widgets.channels[i].colour.name(), graph->name(), QString::number(stamp), utc,
                     QString::number(point->value, 'f', widgets.channels[i].decimals));
  }
  return rows;
}

void ImuChart::hover(QMouseEvent* event, QWidget* window) {
  QCustomPlot* plot = widgets.plot;
  const bool ready = isPaused && !plot->graph(0)->data()->isEmpty() && comparisonAction->isChecked();
  if (!ready) {
    if (!isPaused && !widgets.hideMarkerWhileRunning) return;
    tracer->setVisible(false);
    plot->replot(QCustomPlot::rpQueuedReplot);
    return;
  }
  tracer->setVisible(true);
  tracer->setPen(QPen(Qt::black, 1, Qt::DashLine));
  tracer->setStyle(QCPItemTracer::tsCrosshair);
  tracer->setGraph(plot->graph(0));
  tracer->setGraphKey(plot->xAxis->pixelToCoord(event->pos().x()));
  tracer->updatePosition();
  const double key = tracer->position->key();
  QToolTip::showText(event->globalPos(),
                     QStringLiteral("<h4>%1</h4> <table>%2</table> ").arg(tr("Comparison"), comparisonRows(key)),
                     window, window->rect());
  plot->replot(QCustomPlot::rpQueuedReplot);
}

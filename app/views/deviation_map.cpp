#include "deviation_map.h"

#include <QApplication>
#include <QDebug>
#include <algorithm>
#include <cmath>

#include "deviation_cloud.h"
#include "lumo_rtk_geometry.h"

namespace {
constexpr double kInitialRange = 30;  // metres either side of the origin
constexpr int kScatterSize = 5;
constexpr double kMinGridPixels = 30, kMaxGridPixels = 60;
constexpr int kWheelEdge = 10;  // wheel events this close to an edge are not zooms
constexpr int kCep50 = 50, kCep95 = 95;
constexpr double kHalf = 0.5;

// East, north, up of `llh` from `from` (both radians at height 0 for the horizontal part of the caller).
void enuOf(const double llh[3], const double from[3], double enu[3]) {
  double at[3], base[3];
  LUMO_pos2ecef(llh, at);
  LUMO_pos2ecef(from, base);
  const double difference[3] = {at[0] - base[0], at[1] - base[1], at[2] - base[2]};
  LUMO_ecef2enu(from, difference, enu);
}

void keepCentre(QCPAxis* axis, double newLength, double oldLength) {
  const QCPRange range = axis->range();
  const double half = range.size() * newLength / oldLength * kHalf;
  axis->setRange(range.center() - half, range.center() + half);
}
}  // namespace

const QVector<double>& Deviation_Map::tickSteps() {
  static const QVector<double> steps = {0.001, 0.002, 0.005, 0.01,  0.02,  0.05,  0.1,    0.2,    0.5,
                                        1,     2,     5,     10,    20,    50,    100,    200,    500,
                                        1000,  2000,  5000,  10000, 20000, 50000, 100000, 200000, 500000};
  return steps;
}

Deviation_Map::Deviation_Map(QWidget* parent) : QCustomPlot(parent) {
  InitMap();
  contextMenu = new QMenu(this);
  QAction* clear = contextMenu->addAction(tr("Clear"));
  connect(this, &QCustomPlot::mouseWheel, this, [this] { wheelZoomed = true; });
  connect(this, &QCustomPlot::afterReplot, this, &Deviation_Map::OnAfterReplot);
  connect(clear, &QAction::triggered, this, &Deviation_Map::ClearMap);
  connect(this, &QCustomPlot::mousePress, this, &Deviation_Map::OnMousePress);
}

Deviation_Map::~Deviation_Map() = default;

void Deviation_Map::InitMap() {
  const double initialStep = tickSteps()[kInitialTickIndex];
  yTicker = QSharedPointer<QCPAxisTickerFixed>::create();
  xTicker = QSharedPointer<QCPAxisTickerFixed>::create();
  yTicker->setTickStep(initialStep);
  xTicker->setTickStep(initialStep);
  yAxis->setTicker(yTicker);
  xAxis->setTicker(xTicker);
  xAxis->setRange(-kInitialRange, kInitialRange);
  yAxis->setRange(-kInitialRange, kInitialRange);
  for (QCPAxis* axis : {xAxis, yAxis}) {
    axis->setTickLabels(false);
    axis->setBasePen(Qt::NoPen);
    axis->setTickPen(Qt::NoPen);
    axis->setSubTickPen(Qt::NoPen);
  }
  axisRect()->setAutoMargins(QCP::msNone);
  axisRect()->setMargins(QMargins());

  const QPen circlePen(QBrush(Qt::black), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
  cep50Circle = new QCPItemEllipse(this);
  cep95Circle = new QCPItemEllipse(this);
  cep50Label = new QCPItemText(this);
  cep95Label = new QCPItemText(this);
  for (QCPItemEllipse* circle : {cep50Circle, cep95Circle}) circle->setPen(circlePen);
  for (QCPItemText* label : {cep50Label, cep95Label}) label->setFont(QApplication::font());
  setCepItemsVisible(false);

  setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  for (int index = 0; index < kDeviationQualityCount; ++index) {
    QCPGraph* graph = addGraph();
    graph->setPen(QPen(deviationQualityColor(index)));
    graph->setLineStyle(QCPGraph::lsNone);
    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, kScatterSize));
    graph->setName(deviationQualityName(index));
    graph->setVisible(false);  // the cloud draws its fixes
    deviation_series_s entry;
    entry.graph = graph;
    series.push_back(std::move(entry));
  }
  cloud = new DeviationCloud(this, series);
}

void Deviation_Map::AddPoint(int quality, const double enu[3], const double llh[3]) {
  if (!isDeviationQuality(quality)) return;
  // Up and altitude show nowhere: the CEP measures on the ellipsoid, at height 0.
  series[static_cast<std::size_t>(quality - 1)].fixes.append(enu[0], enu[1], llh[0], llh[1]);
}

void Deviation_Map::SetOrigin(const double llh[3]) { std::copy(llh, llh + 3, origin); }

void Deviation_Map::SetReference(int mode, const double llh[3]) {
  referenceMode = mode;
  std::copy(llh, llh + 3, reference);
  // A new reference is measured against at the next replot, even when no fix has come since.
  lastMeanCount = 0;
  lastDistanceCount = 0;
}

void Deviation_Map::SetCEPVisible(bool visible) {
  cepVisible = visible;
  setCepItemsVisible(visible && cepOfCurrentData);
}

void Deviation_Map::setCepItemsVisible(bool visible) {
  for (QCPAbstractItem* item : std::initializer_list<QCPAbstractItem*>{cep50Circle, cep95Circle, cep50Label,
                                                                        cep95Label}) {
    item->setVisible(visible);
  }
}

int Deviation_Map::fixCount() const {
  int count = 0;
  for (const deviation_series_s& entry : series) count += entry.fixes.size();
  return count;
}

std::size_t Deviation_Map::heldBytes() const {
  std::size_t bytes = static_cast<std::size_t>(distances.capacity()) * sizeof(double);
  for (const deviation_series_s& entry : series) bytes += entry.fixes.heldBytes();
  return bytes;
}

int Deviation_Map::fixesPaintedByLastReplot() const { return cloud->lastPainted(); }

bool Deviation_Map::cepShown() const { return cep50Circle->visible(); }

QString Deviation_Map::cepText(int index) const { return (index == 0 ? cep50Label : cep95Label)->text(); }

void Deviation_Map::FitMap() { qDebug() << "on_pushButton_Fit_clicked"; }

void Deviation_Map::ClearMap() {
  for (deviation_series_s& entry : series) entry.fixes.clear();
  cep50 = 0;
  cep95 = 0;
  std::fill(std::begin(reference), std::end(reference), 0.0);
  distances.clear();
  cepOfCurrentData = false;
  lastMeanCount = 0;
  lastDistanceCount = 0;
  setCepItemsVisible(false);
  emit MapDataClear();
  replot(rpRefreshHint);
}

void Deviation_Map::setTickIndex(int index) {
  tickIndex = index;
  xTicker->setTickStep(tickSteps()[index]);
  yTicker->setTickStep(tickSteps()[index]);
}

void Deviation_Map::ChangeTickStep(double pixel) {
  if (!wheelZoomed) return;
  wheelZoomed = false;
  if (pixel < kMinGridPixels) {
    if (tickIndex + 1 < tickSteps().size()) setTickIndex(tickIndex + 1);
    return;
  }
  if (pixel > kMaxGridPixels && tickIndex - 1 >= 0) setTickIndex(tickIndex - 1);
}

void Deviation_Map::OnAfterReplot() {
  const QVector<double> ticks = xAxis->tickVector();
  constexpr int kMinTicks = 3;
  if (ticks.size() >= kMinTicks) {
    const double step = ticks[1] - ticks[0];
    const double pixel = std::abs(xAxis->coordToPixel(ticks[1]) - xAxis->coordToPixel(ticks[0]));
    ChangeTickStep(pixel);
    emit updateMapScale(step, pixel);
  }
  UpdateCEP();
}

void Deviation_Map::UpdateCEP() {
  if (!cepVisible) return;
  if (referenceMode == 0) {
    const int n = CalcMeanPoint();
    if (static_cast<quint64>(n) != lastMeanCount) CalcDistances();
    lastMeanCount = static_cast<quint64>(n);
  } else if (referenceMode == 1) {
    CalcDistances();
  }
  if (distances.size() < kMinCepDistances) return;
  // The user's point is measured against again on every replot: its figures follow a new point at once.
  if (referenceMode == 0 && distances.size() == lastDistanceCount) return;
  lastDistanceCount = distances.size();
  std::sort(distances.begin(), distances.end());
  const std::optional<CepFigures> figures = cepFromSorted(distances);
  cep50 = figures->cep50;
  cep95 = figures->cep95;
  DrawCEP();
}

int Deviation_Map::CalcMeanPoint() {
  double latitude = 0, longitude = 0;
  int n = 0;
  for (const deviation_series_s& entry : series) {
    for (int k = 0; k < entry.fixes.size(); ++k) {
      latitude += entry.fixes.latitude(k);
      longitude += entry.fixes.longitude(k);
    }
    n += entry.fixes.size();
  }
  if (n > 0) {
    reference[0] = latitude / n;
    reference[1] = longitude / n;
    reference[2] = 0;
  }
  return n;
}

void Deviation_Map::CalcDistances() {
  distances.clear();
  distances.reserve(fixCount());
  const double at[3] = {reference[0], reference[1], 0};
  double base[3];
  LUMO_pos2ecef(at, base);
  for (const deviation_series_s& entry : series) {
    for (int k = 0; k < entry.fixes.size(); ++k) {
      const double fix[3] = {entry.fixes.latitude(k), entry.fixes.longitude(k), 0};
      double position[3], enu[3];
      LUMO_pos2ecef(fix, position);
      const double difference[3] = {position[0] - base[0], position[1] - base[1], position[2] - base[2]};
      LUMO_ecef2enu(at, difference, enu);
      distances.append(std::hypot(enu[0], enu[1]));
    }
  }
}

void Deviation_Map::DrawCEP() {
  const double at[3] = {reference[0], reference[1], 0};
  const double from[3] = {origin[0], origin[1], 0};
  double enu[3];
  enuOf(at, from, enu);
  const double east = enu[0], north = enu[1];
  const struct {
    QCPItemEllipse* circle;
    QCPItemText* label;
    double radius;
    int percent;
  } figures[] = {{cep50Circle, cep50Label, cep50, kCep50}, {cep95Circle, cep95Label, cep95, kCep95}};
  for (const auto& figure : figures) {
    figure.circle->topLeft->setCoords(east - figure.radius, north + figure.radius);
    figure.circle->bottomRight->setCoords(east + figure.radius, north - figure.radius);
    figure.label->position->setCoords(east + figure.radius, north);
    figure.label->setText(cepLabel(figure.percent, figure.radius));
  }
  cepOfCurrentData = true;
  setCepItemsVisible(true);
}

void Deviation_Map::wheelEvent(QWheelEvent* event) {
  const QPointF at = event->position();
  if (at.x() > kWheelEdge && at.x() < width() - kWheelEdge && at.y() > kWheelEdge && at.y() < height() - kWheelEdge) {
    QCustomPlot::wheelEvent(event);
  } else {
    event->ignore();
  }
}

void Deviation_Map::resizeEvent(QResizeEvent* event) {
  const QSize old = event->oldSize();
  QCustomPlot::resizeEvent(event);
  if (!shown) return;
  // The map keeps its metres per pixel; a map that had no size yet has nothing to keep.
  if (old.width() > 0 && old.height() > 0) {
    keepCentre(xAxis, width(), old.width());
    keepCentre(yAxis, height(), old.height());
  }
  replot(rpRefreshHint);
}

void Deviation_Map::showEvent(QShowEvent* event) {
  shown = true;
  QCustomPlot::showEvent(event);
}

void Deviation_Map::OnMousePress(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) contextMenu->popup(event->globalPos());
}

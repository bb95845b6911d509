#include "sky_map.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "gnss_systems.h"

namespace {

constexpr int kPlotMargin = 20;
constexpr int kSpokeStep = 30;
constexpr int kFullCircle = 360;
constexpr int kCardinalOffset = 10;
constexpr int kNumberOffset = 12;
constexpr int kBadgeNumberGap = 13;
constexpr int kZenith = 90;
constexpr int kSkyFontPoints = 8;
constexpr int kRegularWeight = 50;
// Far-off places of impossible angles are held here, well outside any screen.
constexpr double kFarthestPixel = 1e6;

const QString kSkyFontFamily = QStringLiteral("Microsoft YaHei UI");

int pixel(double value) { return static_cast<int>(std::clamp(value, -kFarthestPixel, kFarthestPixel)); }

// Screen angle of an azimuth: 0 points up, 90 to the right.
double screenAngle(double azimuth) { return qDegreesToRadians(azimuth - 90.0); }

int sign(int value) { return value > 0 ? 1 : -1; }

}  // namespace

const QMap<QString, double> skyRingTable = {
    {QStringLiteral("0"), 1.0},
    {QStringLiteral("10"), 8.0 / 9.0},
    {QStringLiteral("30"), 2.0 / 3.0},
    {QStringLiteral("60"), 1.0 / 3.0},
};

bool operator==(const SkyMapSatellite& a, const SkyMapSatellite& b) {
  return a.system == b.system && a.satellite == b.satellite;
}

uint qHash(const SkyMapSatellite& satellite, uint seed) {
  constexpr uint kSystemFactor = 1000;
  return (static_cast<uint>(satellite.system) * kSystemFactor + static_cast<uint>(satellite.satellite)) ^ seed;
}

int skyRadius(int width, int height) { return std::min(width, height) / 2 - kPlotMargin; }

QPoint spokeEnd(int degrees, int radius) {
  const double angle = screenAngle(degrees);
  return {static_cast<int>(std::cos(angle) * radius), static_cast<int>(std::sin(angle) * radius)};
}

QPoint spokeLabelPoint(int degrees, QPoint end) {
  switch (degrees) {
    case 0: return end + QPoint(0, -kCardinalOffset);
    case 90: return end + QPoint(kCardinalOffset, 0);
    case 180: return end + QPoint(0, kCardinalOffset);
    case 270: return end + QPoint(-kCardinalOffset, 0);
    default:
      return {sign(end.x()) * (std::abs(end.x()) + kNumberOffset), sign(end.y()) * (std::abs(end.y()) + kNumberOffset)};
  }
}

QPoint ringLabelPoint(double ringRadius) {
  const double diagonal = qDegreesToRadians(45.0);
  return {static_cast<int>(std::cos(diagonal) * ringRadius), -static_cast<int>(std::sin(diagonal) * ringRadius)};
}

QPointF satellitePoint(int azimuth, int elevation, int radius) {
  const double distance = static_cast<double>((kZenith - static_cast<qint64>(elevation)) * radius) / kZenith;
  const double angle = screenAngle(azimuth);
  return {std::cos(angle) * distance, std::sin(angle) * distance};
}

QPoint badgeCorner(QPointF place) {
  const double half = SkyMap::kBadgeSize / 2;
  return {pixel(place.x() - half), pixel(place.y() - half)};
}

QPoint numberCentre(QPointF place) { return {pixel(place.x()), pixel(place.y() + kBadgeNumberGap)}; }

void drawCenteredText(QPainter& painter, int x, int y, const QString& text, const QColor& colour, int flags) {
  painter.setFont(QFont(kSkyFontFamily, kSkyFontPoints, kRegularWeight));
  const QRect box = painter.boundingRect(QRect(), flags, text);
  painter.setPen(colour);
  painter.translate(x, y);
  painter.drawText(box, flags, text);
  painter.translate(-x, -y);
}

SkyMap::SkyMap(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding); }

// Decoding the badges is most of what making the view costs; the program makes it at start and shows it only
// when asked, so they are read when it is first drawn.
void SkyMap::loadBadges() {
  if (!constellationIcons.isEmpty()) return;
  for (const int system : gnss::kSystems) {
    const QPixmap badge(QString::fromLatin1(gnss::badgeResource(system)));
    constellationIcons.insert(
        system, badge.scaled(kBadgeSize, kBadgeSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
}

SkyMap::~SkyMap() = default;

void SkyMap::paintEvent(QPaintEvent*) {
  loadBadges();
  radius = skyRadius(width(), height());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(QFont(kSkyFontFamily, kSkyFontPoints));
  painter.translate(rect().center());

  for (int degrees = 0; degrees < kFullCircle; degrees += kSpokeStep) {
    const QPoint end = spokeEnd(degrees, radius);
    painter.setPen(QPen(Qt::darkBlue, 1));
    painter.drawLine(QPoint(0, 0), end);
    QString label;
    switch (degrees) {
      case 0: label = QStringLiteral("N"); break;
      case 90: label = QStringLiteral("E"); break;
      case 180: label = QStringLiteral("S"); break;
      case 270: label = QStringLiteral("W"); break;
      default: label = QString::number(degrees);
    }
    const QPoint at = spokeLabelPoint(degrees, end);
    drawCenteredText(painter, at.x(), at.y(), label, Qt::black, Qt::AlignCenter);
  }

  painter.setBrush(Qt::transparent);
  for (auto ring = skyRingTable.cbegin(); ring != skyRingTable.cend(); ++ring) {
    const double r = radius * ring.value();
    painter.setPen(QPen(Qt::darkBlue, 1));
    painter.drawEllipse(QRect(static_cast<int>(-r), static_cast<int>(-r), static_cast<int>(2 * r),
                              static_cast<int>(2 * r)));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawText(ringLabelPoint(r), ring.key());
  }

  drawSatellites(painter);
}

void SkyMap::drawSatellites(QPainter& painter) {
  for (const SkyMapSatellite& satellite : qAsConst(satellites)) {
    const QPointF place = satellitePoint(satellite.azimuth, satellite.elevation, radius);
    painter.drawPixmap(badgeCorner(place), constellationIcons.value(satellite.system));
    const QPoint at = numberCentre(place);
    drawCenteredText(painter, at.x(), at.y(), QString::number(satellite.satellite), Qt::black, Qt::AlignCenter);
  }
}

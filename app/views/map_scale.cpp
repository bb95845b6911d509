#include "map_scale.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double kMillimetre = 0.01;  // below this step: mm
constexpr double kMetre = 1;          // below: cm
constexpr double kKilometre = 1000;   // below: m, from here: km
constexpr double kMmPerMetre = 1000, kCmPerMetre = 100;
constexpr int kFontPoints = 8;
constexpr double kTickHalfHeight = 4;
}  // namespace

QString scaleBarLabel(double tickSize) {
  if (tickSize < kMillimetre) return QStringLiteral("%1 mm").arg(QString::number(tickSize * kMmPerMetre, 'f', 0));
  if (tickSize < kMetre) return QStringLiteral("%1 cm").arg(QString::number(tickSize * kCmPerMetre, 'f', 0));
  if (tickSize < kKilometre) return QStringLiteral("%1 m").arg(QString::number(tickSize, 'f', 0));
  return QStringLiteral("%1 km").arg(QString::number(tickSize / kKilometre, 'f', 0));
}

Map_Scale::Map_Scale(QWidget* parent) : QWidget(parent) {}

void Map_Scale::setTickSize(double tickSize, double pixel) {
  this->tickSize = tickSize;
  this->pixel = pixel;
  update();
}

void Map_Scale::paintEvent(QPaintEvent*) {
  if (tickSize <= 0) return;
  QPainter painter(this);
  painter.setPen(Qt::black);
  painter.setFont(QFont(QStringLiteral("Microsoft YaHei UI"), kFontPoints));
  painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop, scaleBarLabel(tickSize));
  painter.save();
  painter.translate(width() / 2, height() / 2);
  const double half = pixel / 2;
  QPainterPath bar;
  bar.moveTo(-half, kTickHalfHeight);
  bar.lineTo(-half, -kTickHalfHeight);
  bar.moveTo(-half, 0);
  bar.lineTo(half, 0);
  bar.moveTo(half, kTickHalfHeight);
  bar.lineTo(half, -kTickHalfHeight);
  bar.closeSubpath();
  painter.setPen(QPen(Qt::black));
  painter.setBrush(QBrush(Qt::yellow, Qt::SolidPattern));
  painter.drawPath(bar);
  painter.restore();
}

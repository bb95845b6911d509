#include "deviation_cloud.h"

#include <algorithm>

#include "deviation_map.h"

DeviationCloud::DeviationCloud(QCustomPlot* plot, const std::vector<deviation_series_s>& series)
    : QCPLayerable(plot), m_series(series) {}

bool DeviationCloud::View::operator==(const View& other) const {
  return east == other.east && north == other.north && area == other.area && pixelRatio == other.pixelRatio;
}

void DeviationCloud::applyDefaultAntialiasingHint(QCPPainter* painter) const {
  applyAntialiasingHint(painter, mAntialiased, QCP::aeScatters);
}

QRect DeviationCloud::clipRect() const { return mParentPlot->axisRect()->rect(); }

void DeviationCloud::draw(QCPPainter* painter) {
  const QRect area = clipRect();
  if (painter->modes().testFlag(QCPPainter::pmNoCaching)) {
    std::vector<int> none(m_series.size(), 0);
    paintFixes(painter, QPointF(), none);
    return;
  }
  const View view{mParentPlot->xAxis->range(), mParentPlot->yAxis->range(), area,
                  mParentPlot->bufferDevicePixelRatio()};
  bool sameFixes = m_painted.size() == m_series.size();
  for (std::size_t i = 0; sameFixes && i < m_series.size(); ++i) sameFixes = m_series[i].fixes.size() >= m_painted[i];
  if (m_picture.isNull() || !sameFixes || !(view == m_view)) startPicture(view);
  {
    QCPPainter onPicture(&m_picture);
    applyDefaultAntialiasingHint(&onPicture);
    m_lastPainted = paintFixes(&onPicture, -QPointF(area.topLeft()), m_painted);
  }
  // The picture is placed on whole pixels, without the half-pixel shift of antialiased drawing.
  painter->setAntialiasing(false);
  painter->drawImage(area.topLeft(), m_picture);
}

void DeviationCloud::startPicture(const View& view) {
  m_view = view;
  const QSize pixels = (QSizeF(view.area.size()) * view.pixelRatio).toSize();
  m_picture = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  m_picture.setDevicePixelRatio(view.pixelRatio);
  m_picture.fill(Qt::transparent);
  m_painted.assign(m_series.size(), 0);
}

int DeviationCloud::paintFixes(QCPPainter* painter, const QPointF& shift, std::vector<int>& from) {
  int painted = 0;
  const QRectF area = QRectF(clipRect());
  for (std::size_t i = 0; i < m_series.size(); ++i) {
    const deviation_series_s& series = m_series[i];
    const QCPScatterStyle style = series.graph->scatterStyle();
    // A fix beyond the area by less than its size still shows in part.
    const double margin = style.size();
    const QRectF shown = area.adjusted(-margin, -margin, margin, margin);
    style.applyTo(painter, series.graph->pen());
    const DeviationFixes& fixes = series.fixes;
    for (int k = from[i]; k < fixes.size(); ++k) {
      const QPointF at(mParentPlot->xAxis->coordToPixel(fixes.east(k)),
                       mParentPlot->yAxis->coordToPixel(fixes.north(k)));
      if (shown.contains(at)) style.drawShape(painter, at + shift);
    }
    painted += fixes.size() - from[i];
    from[i] = fixes.size();
  }
  return painted;
}

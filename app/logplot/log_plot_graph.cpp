#include "log_plot_graph.h"

LogPlotGraph* LogPlotGraph::addTo(QCustomPlot* plot, QCPAxis* keyAxis, QCPAxis* valueAxis) {
  auto* graph = new LogPlotGraph(keyAxis, valueAxis);
  graph->setName(QStringLiteral("Graph %1").arg(plot->graphCount()));
  return graph;
}

// The rectangles are those QCPScatterStyle draws one call each; the raster engine sets its stroker up once
// for the batch and strokes every rectangle of it as it would stroke a single one, so the pixels are the same.
// Filled markers are left to the base class: a batch would fill them all before stroking any. Vector output
// (PDF) keeps one path per marker, as the base class writes it.
void LogPlotGraph::drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                                   const QCPScatterStyle& style) const {
  if (style.shape() != QCPScatterStyle::ssSquare || style.brush().style() != Qt::NoBrush ||
      painter->modes().testFlag(QCPPainter::pmVectorized)) {
    QCPGraph::drawScatterPlot(painter, scatters, style);
    return;
  }
  applyScattersAntialiasingHint(painter);
  style.applyTo(painter, mPen);
  const double size = style.size();
  const double half = size / 2.0;
  QVector<QRectF> squares;
  squares.reserve(scatters.size());
  for (const QPointF& at : scatters) squares.append(QRectF(at.x() - half, at.y() - half, size, size));
  painter->drawRects(squares.constData(), squares.size());
}

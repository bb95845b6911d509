// A curve of the log plot. It draws what QCPGraph draws, pixel for pixel; only its square markers go to the
// raster painter in one batch instead of one call each, since a day's curves carry up to 86,400 markers each.
#pragma once

#include <qcustomplot.h>

class LogPlotGraph : public QCPGraph {
 public:
  using QCPGraph::QCPGraph;

  // A new graph on the axes, named as `QCustomPlot::addGraph` names its graphs.
  static LogPlotGraph* addTo(QCustomPlot* plot, QCPAxis* keyAxis, QCPAxis* valueAxis);

 protected:
  void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                       const QCPScatterStyle& style) const override;
};

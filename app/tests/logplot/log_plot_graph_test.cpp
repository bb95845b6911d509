// The log plot's curves draw their markers in one batch: every picture must stay QCPGraph's own, pixel for
// pixel, for the window's marker style and for the styles the batch must leave alone.
#include <cmath>
#include <functional>

#include "log_plot_fixture.h"
#include "log_plot_graph.h"

namespace logplot_test {
namespace {

constexpr int kWidth = 640, kHeight = 320;
constexpr int kPoints = 20000;  // about 30 per pixel column, as a day is on a wide plot
constexpr int kFlatRun = 200;   // a value held this many points, as a count of satellites is

struct Style {
  const char* name;
  QPen pen;
  QCPScatterStyle markers;
  bool antialiased;
};

// Held runs (many markers on top of each other), a noisy stretch, a gap and values beyond the value axis.
void fill(QCPGraph* graph) {
  QVector<double> keys, values;
  for (int i = 0; i < kPoints; ++i) {
    keys.append(i);
    double value = 30 + (i / kFlatRun) % 7;
    if (i > kPoints / 2) value += 3 * std::sin(i * 0.37) + std::fmod(i * 0.618, 1.0);
    if (i % 4001 < 40) value = std::nan("");
    if (i % 3001 == 0) value = 1000;
    values.append(value);
  }
  graph->setData(keys, values, true);
}

QImage drawn(const Style& style, const std::function<QCPGraph*(QCustomPlot*)>& add) {
  QCustomPlot plot;
  plot.resize(kWidth, kHeight);
  for (int curve = 0; curve < 2; ++curve) {
    QCPGraph* graph = add(&plot);
    QPen pen = style.pen;
    pen.setColor(curve == 0 ? Qt::red : Qt::darkBlue);
    graph->setPen(pen);
    graph->setScatterStyle(style.markers);
    graph->setAntialiasedScatters(style.antialiased);
    fill(graph);
  }
  plot.rescaleAxes();
  plot.yAxis->setRange(25, 45);
  return plot.toPixmap(kWidth, kHeight).toImage();
}

TEST(LogPlotGraphTest, MarkersAreDrawnAsQCPGraphDrawsThem) {
  const QPen thin(QBrush(Qt::black), 0.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
  const Style styles[] = {
      {"the window's squares", thin, QCPScatterStyle(QCPScatterStyle::ssSquare, 3), true},
      {"squares not antialiased", thin, QCPScatterStyle(QCPScatterStyle::ssSquare, 3), false},
      {"squares, wide pen", QPen(Qt::black, 2), QCPScatterStyle(QCPScatterStyle::ssSquare, 7), true},
      {"filled squares", thin, QCPScatterStyle(QCPScatterStyle::ssSquare, Qt::green, Qt::yellow, 7), true},
      {"circles", thin, QCPScatterStyle(QCPScatterStyle::ssCircle, 4), true},
  };
  for (const Style& style : styles) {
    const QImage expected = drawn(style, [](QCustomPlot* plot) { return plot->addGraph(); });
    const QImage batched = drawn(style, [](QCustomPlot* plot) {
      return LogPlotGraph::addTo(plot, plot->xAxis, plot->yAxis);
    });
    EXPECT_EQ(batched, expected) << style.name;
  }
}

TEST_F(LogPlotTest, TheCurvesAreBatchingGraphsNamedAsAddedGraphs) {
  QCustomPlot* plot = window->plot();
  for (int i = 0; i < logplot::kSignalCurves; ++i) {
    EXPECT_NE(dynamic_cast<LogPlotGraph*>(plot->graph(i)), nullptr) << i;
  }
  QCustomPlot stock, batching;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(LogPlotGraph::addTo(&batching, batching.xAxis, batching.yAxis)->name(), stock.addGraph()->name());
  }
}

}  // namespace
}  // namespace logplot_test

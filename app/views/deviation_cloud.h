// The fixes of the deviation map as the screen shows them. Each fix is painted once into a picture of the
// plot area, which every replot shows: a refresh paints only the fixes that came since the last one. Only a
// new view of the plot (its ranges, size or pixel ratio) or fewer stored fixes than painted (a clear) paint
// them all again. Exports, which draw into a picture of their own, paint every fix directly.
#pragma once

#include <QImage>
#include <QRect>
#include <qcustomplot.h>
#include <vector>

struct deviation_series_s;

class DeviationCloud : public QCPLayerable {
  Q_OBJECT

 public:
  // `series`: the map's fixes, one entry per quality, painted in that order in the style of each one's graph.
  DeviationCloud(QCustomPlot* plot, const std::vector<deviation_series_s>& series);

  // Fixes the last replot painted.
  int lastPainted() const { return m_lastPainted; }

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
  void draw(QCPPainter* painter) override;
  QRect clipRect() const override;

 private:
  struct View {
    QCPRange east, north;
    QRect area;
    double pixelRatio = 0;
    bool operator==(const View& other) const;
  };

  // Paints the fixes of each series from its entry in `from` on, `shift` added to their pixel positions, and
  // moves the entries past them; returns how many it took.
  int paintFixes(QCPPainter* painter, const QPointF& shift, std::vector<int>& from);
  void startPicture(const View& view);

  const std::vector<deviation_series_s>& m_series;
  QImage m_picture;
  View m_view;
  std::vector<int> m_painted;  // per series: its fixes already in the picture
  int m_lastPainted = 0;
};

// The plot of the deviation view: the fixes' east and north offsets from the first fix since the last clear,
// one scatter per fix quality, over a grid whose fixed step follows the wheel along a 1-2-5 table, with CEP50
// and CEP95 circles about the mean of the fixes or a chosen point. Only the grid is drawn, no axes.
#pragma once

#include <QMenu>
#include <QVector>
#include <qcustomplot.h>
#include <vector>

#include "deviation_figures.h"
#include "deviation_fixes.h"

class DeviationCloud;

// The fixes of one quality. The graph gives their style and name; the map's cloud draws them.
struct deviation_series_s {
  QCPGraph* graph = nullptr;
  DeviationFixes fixes;
};

class Deviation_Map : public QCustomPlot {
  Q_OBJECT

 public:
  // Index of the 10 m step, the step at construction.
  static constexpr int kInitialTickIndex = 12;
  static const QVector<double>& tickSteps();

  explicit Deviation_Map(QWidget* parent = nullptr);
  ~Deviation_Map() override;

  // One fix of quality 1 to 6: east, north, up from the origin in metres; latitude, longitude in radians and
  // altitude in metres. Drawn at the next replot.
  void AddPoint(int quality, const double enu[3], const double llh[3]);
  void SetOrigin(const double llh[3]);
  // Mode 0: the mean of the fixes; mode 1: the point `llh` (radians, radians, metres).
  void SetReference(int mode, const double llh[3]);
  void SetCEPVisible(bool visible);

  double tickStep() const { return tickSteps()[tickIndex]; }
  int fixCount() const;
  // Memory the fixes and their CEP distances take.
  std::size_t heldBytes() const;
  const deviation_series_s& seriesOf(int index) const { return series[static_cast<std::size_t>(index)]; }
  // The last CEP figures and whether the circles stand for the current data.
  CepFigures cep() const { return {cep50, cep95}; }
  bool cepShown() const;
  QString cepText(int index) const;
  // Fixes the last replot painted: those that came since the one before, unless the view changed.
  int fixesPaintedByLastReplot() const;

 signals:
  void updateMapScale(double step, double pixel);
  void MapDataClear();

 public slots:
  void FitMap();
  void ClearMap();
  void ChangeTickStep(double pixel);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void InitMap();
  void OnAfterReplot();
  void OnMousePress(QMouseEvent* event);
  void UpdateCEP();
  int CalcMeanPoint();
  void CalcDistances();
  void DrawCEP();
  void setTickIndex(int index);
  void setCepItemsVisible(bool visible);

  bool shown = false;
  bool wheelZoomed = false;
  QSharedPointer<QCPAxisTickerFixed> xTicker, yTicker;
  QMenu* contextMenu = nullptr;
  std::vector<deviation_series_s> series;
  DeviationCloud* cloud = nullptr;
  QCPItemEllipse* cep50Circle = nullptr;
  QCPItemEllipse* cep95Circle = nullptr;
  QCPItemText* cep50Label = nullptr;
  QCPItemText* cep95Label = nullptr;
  int referenceMode = 0;
  double reference[3] = {0, 0, 0};
  double origin[3] = {0, 0, 0};
  double cep50 = 0, cep95 = 0;
  bool cepVisible = false;
  bool cepOfCurrentData = false;  // set once a CEP has been computed since the last clear
  QVector<double> distances;
  int tickIndex = kInitialTickIndex;
  quint64 lastMeanCount = 0;
  int lastDistanceCount = 0;
};

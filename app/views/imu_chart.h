// One chart of an IMU view with what belongs to it: its retained samples, re-plot timer, statistics labels,
// pause state, context menu and hover marker. The acceleration and the angular-rate charts differ only in
// their channels and in the temperature on a second value axis.
#pragma once

#include <QColor>
#include <QObject>
#include <QVector>
#include <array>

class QAction;
class QComboBox;
class QCPItemTracer;
class QCustomPlot;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QPushButton;
class QTimer;

// A channel: its graph's name and colour, its value labels (min, avg, max, stdev; stdev may be absent) and
// the decimals it is taken in and shown with.
struct ImuChannel {
  const char* name;
  QColor colour;
  std::array<QLabel*, 4> labels;
  int decimals;
};

struct ImuChartWidgets {
  QCustomPlot* plot;
  QComboBox* windowSize;
  QDoubleSpinBox* rangeMin;
  QDoubleSpinBox* rangeMax;
  QPushButton* pauseButton;
  QVector<ImuChannel> channels;
  bool temperatureAxis;  // the last channel on the right value axis
  bool hideMarkerWhileRunning;
};

// The owner drives `timer` and the menu's "Clear" and "Refresh" actions.
class ImuChart : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPlotIntervalMs = 100;
  static constexpr double kTemperatureStartLower = -40, kTemperatureStartUpper = 125;
  static constexpr double kTemperatureLower = -41, kTemperatureUpper = 126;

  ImuChart(const ImuChartWidgets& widgets, QObject* menuParent);

  // Intake, in sample order: the values of every channel, rounded as the channel takes them.
  void append(double key, qint64 stamp, const double* values);
  // Keeps the newest samples that the "Data Point" window holds.
  void trim();

  void replot();
  void clearCurves();  // "Clear": empty curves and samples, statistics back to zero
  void restart();      // empty everything and run
  void togglePause();
  void resetZoom();
  void hover(QMouseEvent* event, QWidget* window);
  void press(QMouseEvent* event);
  void rearm();
  void setGraphVisible(int graph, bool visible);

  bool paused() const { return isPaused; }
  // The retained samples, oldest first.
  QVector<double> keys() const { return retainedKeys.mid(trimmed); }
  QVector<qint64> stamps() const { return retainedStamps.mid(trimmed); }
  QVector<double> values(int channel) const { return retainedValues[channel].mid(trimmed); }
  int windowSize() const;

  QTimer* timer;
  QCPItemTracer* tracer;
  QMenu* menu;
  QAction* clearAction;
  QAction* refreshAction;
  QAction* comparisonAction;

 private:
  void setValueRange();
  void updateStatistics();
  void resetStatistics();
  void enableZoom();
  QString comparisonRows(double key) const;
  int retainedCount() const;

  ImuChartWidgets widgets;
  bool isPaused = false;
  QVector<double> retainedKeys;
  QVector<qint64> retainedStamps;  // the stamp of each retained sample
  QVector<QVector<double>> retainedValues;
  int trimmed = 0;  // leading entries of the vectors that are no longer retained
};

// The signal level view: the level of every tracked signal of the latest epoch, as a scrolling row of bars
// ("Horizontal View") and as seven bar charts, one per constellation ("Vertical View").
#pragma once

#include <QMainWindow>
#include <QSet>
#include <QString>
#include <QVector>

#include "sat_records.h"

class QCPBars;
class QCheckBox;
class QCustomPlot;
class QShowEvent;
class SignalForm;

namespace Ui {
class SignalLevelMainWindowClass;
}

class SignalLevelMainWindowClass : public QMainWindow {
  Q_OBJECT

 public:
  // Bar widgets made once and reused; signals past the last of them are not shown.
  static constexpr int kFormPool = 500;
  static constexpr int kChartCount = 7;

  explicit SignalLevelMainWindowClass(QWidget* parent = nullptr);
  ~SignalLevelMainWindowClass() override;

  // Shows a satellite table whose signal keys are NMEA signal ids (`nmeaSignalIds`) or MSM signal indexes.
  void updateSatellites(const QVector<sig_satinfo_s>& table, bool nmeaSignalIds);

  // The steps of updateSatellites, in this order.
  void clearChartLists();
  // Hands each shown signal to a bar and fills the chart lists; nothing while the window is not visible.
  void placeSignals();
  void rebuildCharts();

 protected:
  void showEvent(QShowEvent* event) override;

 private slots:
  void on_pushButtonBand_clicked();

 private:
  void updateSystemFilter();
  void setupCharts();
  void ensurePool();
  // Under GPS and the combined talker, the box of the satellite's constellation decides; under the other
  // codes the chosen systems do.
  bool isShown(int system, int satellite) const;

  QVector<sig_satinfo_s> satelliteTable;
  QVector<double> chartLevels[kChartCount];
  QVector<QString> chartBands[kChartCount];
  QVector<QCustomPlot*> chartPlots;
  QVector<QCPBars*> chartBars;
  Ui::SignalLevelMainWindowClass* ui;
  bool nmeaSignalIds = true;
  QSet<int> enabledSystems;
  QVector<QCheckBox*> chartBoxes;  // the constellation boxes in chart order
  QVector<SignalForm*> pool;       // left to right; empty until the window is first shown
};

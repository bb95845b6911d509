// The deviation view: takes the receiver's epochs, keeps the fixes of quality 1 to 6 as east/north/up offsets
// from the first fix since the last clear and hands them to the map; below the map a legend counts the fixes
// per quality; a second tab chooses the CEP reference point. Legend and map are redrawn once a second while
// the view is shown.
#pragma once

#include <QString>
#include <QVector>
#include <QWidget>

#include "nmea_s.h"

class Deviation_Map;

namespace Ui {
class Deviation_Form;
}

class Deviation_Form : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 1000;

  explicit Deviation_Form(QWidget* parent = nullptr);
  ~Deviation_Form() override;

  void addEpoch(const nmea_s& epoch);
  void clearData();

  Deviation_Map* map() const;
  // The legend as the next refresh shows it.
  QString legend();
  int fixCount() const { return acceptedFixes; }
  // The timer's work while the view is shown: the legend, then a queued replot of the map.
  void refresh();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void tabChanged(int index);
  void cepButtonToggled(bool on);
  void mapCleared();

  int acceptedFixes = 0;  // since the last clear; the first is the origin
  Ui::Deviation_Form* ui;
  int timerId = 0;
  QString legendText;
  bool legendStale = false;  // the legend is rebuilt from the counts when it is next shown
  double originEcef[3] = {0, 0, 0};
  double originLlh[3] = {0, 0, 0};
  QVector<int> qualityCounts;
};

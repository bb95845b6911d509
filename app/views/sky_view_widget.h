// The sky view: seven constellation boxes that choose what is plotted and show how many satellites of each
// were plotted at the last update, beside the polar sky plot.
#pragma once

#include <QMap>
#include <QSet>
#include <QVector>
#include <QWidget>

#include "sat_records.h"

class QCheckBox;
class SkyMap;

namespace Ui {
class SkyViewWidget;
}

class SkyViewWidget : public QWidget {
  Q_OBJECT

 public:
  explicit SkyViewWidget(QWidget* parent = nullptr);
  ~SkyViewWidget() override;

  // Replaces the plotted satellites with those of one antenna's table and rewrites the counts.
  void updateSatellites(const QVector<sig_satinfo_s>& table);

 private:
  void updateSystemFilter();
  // The box of each system code.
  QMap<int, QCheckBox*> systemBoxes() const;

  Ui::SkyViewWidget* ui;
  SkyMap* skyMap;
  QMap<int, int> satelliteCounts;
  QSet<int> enabledSystems;
};

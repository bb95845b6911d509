// One signal of one satellite as a vertical bar: the constellation's bar image rising with the signal level,
// the level above it, and band, code, satellite number, azimuth and elevation below it.
#pragma once

#include <QWidget>

#include "valid_value.h"

namespace Ui {
class SignalForm;
}

// One bar's data.
struct signal_bar_s {
  qint32 sys_id = 0;  // system code of the table entry the signal came from
  qint32 sat_id = 0;
  qint32 sig_id = 0;  // NMEA signal id or 0-based MSM signal index, as `nmeaSignalIds` says
  bool used = false;  // the satellite is used in the solution
  bool nmeaSignalIds = true;
  valid_value_s<qint64> elevation;
  valid_value_s<qint64> azimuth;
  valid_value_s<qint64> snr;
};

// Where the bar of a level stands in a label `height` pixels high whose full height means `levelScale`.
struct BarGeometry {
  int k;               // whole pixels per level unit
  int top;             // height - k x level
  int numberBaseline;  // of the level text
  int imageTop;        // of the bar image; below the label's bottom edge nothing shows
};
BarGeometry barGeometry(int height, int levelScale, qint64 level);

class SignalForm : public QWidget {
  Q_OBJECT

 public:
  // Every bar's scale is raised to this level at least.
  static constexpr int kMinLevelScale = 50;

  explicit SignalForm(QWidget* parent = nullptr);
  ~SignalForm() override;

  // The bar's labels are built when it is first shown or given data: a view keeps hundreds of bars ready
  // and shows a few of them.
  void setVisible(bool visible) override;

  void setData(signal_bar_s bar);
  void clear();
  // Paints the bar on `display_Label`.
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Written by the owner before each setData.
  int levelScale = kMinLevelScale;
  bool hideDetails = false;  // leaves only the bar and the band text

 private:
  void setUpLabels();

  Ui::SignalForm* ui = nullptr;
  signal_bar_s data;
};

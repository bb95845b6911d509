// The reference time of an online assistance run: a UTC date and time (or the system's), leap seconds and
// accuracy, passed to the helper as one "-u" item.
#pragma once

#include <QWidget>

namespace Ui {
class AGNSS_TimeWidget;
}

class AGNSS_TimeWidget : public QWidget {
  Q_OBJECT

 public:
  explicit AGNSS_TimeWidget(QWidget* parent = nullptr);
  ~AGNSS_TimeWidget() override;

  bool isChecked() const;
  void setChecked(bool checked);
  void setDetailsVisible(bool visible);
  // "-u<system time 1/0>,<yyyy-MM-dd-hh:mm:ss>,<leap seconds>,<accuracy>"; empty while the box is unchecked.
  QString timeArgument() const;

 private slots:
  void on_checkBox_useSysTime_stateChanged(int state);

 private:
  Ui::AGNSS_TimeWidget* ui;
};

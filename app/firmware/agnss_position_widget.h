// The reference position of an online assistance run, typed or taken from the newest fix, passed to the
// helper as one "-l" item.
#pragma once

#include <QWidget>

namespace Ui {
class AGNSS_PositionWidget;
}

class AGNSS_PositionWidget : public QWidget {
  Q_OBJECT

 public:
  explicit AGNSS_PositionWidget(QWidget* parent = nullptr);
  ~AGNSS_PositionWidget() override;

  bool isChecked() const;
  void setChecked(bool checked);
  void setDetailsVisible(bool visible);
  // "-l<latitude>,<longitude>,<altitude>,<accuracy>" with the first three as typed; empty while unchecked.
  QString positionArgument() const;

 private slots:
  void on_checkBox_useCurPos_stateChanged(int state);

 private:
  Ui::AGNSS_PositionWidget* ui;
};

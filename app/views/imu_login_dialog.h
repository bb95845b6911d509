// The small window that asks for an access code before an IMU view shows its range controls.
#pragma once

#include <QDialog>

namespace Ui {
class IMULoginDialog;
}

class IMULoginDialog : public QDialog {
  Q_OBJECT

 public:
  explicit IMULoginDialog(QWidget* parent = nullptr);
  ~IMULoginDialog() override;

 signals:
  void validationIMU();

 private slots:
  void on_pushButton_clicked();

 private:
  Ui::IMULoginDialog* ui;
};

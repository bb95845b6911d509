// The log plot's satellite filter: the least elevation and C/N0 a signal needs to be counted. The values are
// mirrored into "FilterOptions.ini" beside the settings file; the plot reads them from the dialog itself.
#pragma once

#include <QDialog>

namespace Ui {
class FilterOptionsDialog;
}

class FilterOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kNoThreshold = -1;

  explicit FilterOptionsDialog(QWidget* parent = nullptr);
  ~FilterOptionsDialog() override;

  // Where the values are mirrored.
  static QString settingsPath();

  int minSatElev = kNoThreshold;  // degrees
  int minSatCN0 = kNoThreshold;   // dB-Hz

 private slots:
  void on_pushButton_OK_clicked();
  void on_pushButton_Cancel_clicked();
  void on_pushButton_Apply_clicked();

 private:
  void takeThresholds();
  void saveSettings();
  void loadSettings();

  Ui::FilterOptionsDialog* ui;
};

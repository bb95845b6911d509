// The "Record Log" panel of an IMU view: writes the samples the view receives to a CSV file in 300 ms batches.
#pragma once

#include <QDialog>
#include <vector>

#include "lumo_rbx.h"

class QTimer;

namespace Ui {
class LogToFileDialog;
}

class LogToFileDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWriteIntervalMs = 300;

  explicit LogToFileDialog(QWidget* parent = nullptr);
  ~LogToFileDialog() override;

  // Writes what is buffered and returns to Idle with a new default file name.
  void stopRecording();

  // "./Config/FullPath.ini": the settings file beside Config.ini that keeps the chosen folder.
  static QString folderSettingsPath();

 public slots:
  void getParseData(LUMO_RBX_SEN_IMU msg);
  void timeToRePlotIMU();

 private slots:
  void on_pushButtonBrowse_clicked();
  void on_pushButtonStartPause_clicked();
  void on_pushButtonClose_clicked();
  void on_lineEditLogFile_textChanged(const QString& text);

 private:
  void writeBuffered();
  bool writeRecord(const LUMO_RBX_SEN_IMU& sample);
  void loadSavedFolder();
  void setRecording(bool on);

  bool recording = false;
  bool headerWritten = false;
  std::vector<LUMO_RBX_SEN_IMU> recordBuffer;
  QTimer* writeTimer;
  QString firmwareVersion, serialNumber, gyroFilter, accFilter, dataRate;
  Ui::LogToFileDialog* ui;
};

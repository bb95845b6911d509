// An IMU view: the newest samples of the three accelerations and the three angular rates with the temperature,
// statistics under each chart, pause, zoom and comparison read-out, hidden range controls and a record panel.
// Samples arrive from the parser thread, which waits until getParseDataHEX has taken its copy.
#pragma once

#include <QMainWindow>
#include <QVector>

#include "lumo_rbx.h"

class IMULoginDialog;
class ImuChart;
class LogToFileDialog;
class QMouseEvent;
class QShortcut;
class QTimer;

namespace Ui {
class OutPutPlot;
}

class OutPutPlot : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kIntakeIntervalMs = 100;
  static constexpr double kGyroRangeLimit = 310;
  static constexpr double kAccRangeLimit = 6.1;

  explicit OutPutPlot(QWidget* parent = nullptr);
  ~OutPutPlot() override;

  void clearPlots();
  void resetRangeControls();

  ImuChart* accChart() const { return acc; }
  ImuChart* angChart() const { return ang; }
  LogToFileDialog* recordPanel() const { return logPanel; }
  IMULoginDialog* loginDialog() const { return accessDialog; }

 signals:
  // Declared for the shell; the view sends nothing to the module.
  void sendData(const char* data, uint size);
  void sendData(QByteArray data);
  void getLogDataExcel(LUMO_RBX_SEN_IMU msg);

 public slots:
  void timeToRePlot();
  void timeToRePlotAcc();
  void timeToRePlotAng();
  void accMoveMouseEvent(QMouseEvent* event);
  void angMoveMouseEvent(QMouseEvent* event);
  void OnAccDatarComparisonAction();
  void OnAngDatarComparisonAction();
  // Only copies and forwards: the parser thread waits while it runs.
  void getParseDataHEX(LUMO_RBX_SEN_IMU msg);
  void OnClearActionAcc();
  void OnClearActionAng();
  void OnResetActionAcc();
  void OnResetActionAng();
  void openAnotherWindow();
  void getVerificationIMU();

 private slots:
  void on_pushButton_clicked();
  void on_pushButton_a_clicked();
  void on_pushButton_PC_clicked();
  void on_pushButton_PCA_clicked();
  void on_checkBox_Xa_clicked();
  void on_checkBox_Ya_clicked();
  void on_checkBox_Za_clicked();
  void on_checkBox_rX_clicked();
  void on_checkBox_rY_clicked();
  void on_checkBox_rZ_clicked();
  void on_checkBox_Te_clicked();
  void on_actionRecord_Log_triggered();

 private:
  void setRangeControlsVisible(bool visible);

  // What the drain reads of a record; the record itself also carries its whole frame, some 1 KB, which
  // copying for every sample would make the parser thread wait for.
  struct PendingSample {
    quint64 timestamp;
    float accelerations[3];
    float rates[4];  // the three angular rates, then the temperature
  };
  QVector<PendingSample> pendingSamples;
  QTimer* intakeTimer;
  ImuChart* acc;
  ImuChart* ang;
  IMULoginDialog* accessDialog;
  QShortcut* accessShortcut;
  double sampleCounter = 0;
  LogToFileDialog* logPanel;
  Ui::OutPutPlot* ui;
};

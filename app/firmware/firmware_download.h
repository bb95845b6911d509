// The "Firmware Update" view: picks the chipset page of the connected model, hands the serial port to the
// flasher, follows and logs its tagged output, and takes the port back with its RTS and DTR levels.
#pragma once

#include <QPointer>
#include <QProcess>
#include <QString>
#include <QWidget>

#include "child_output.h"

class QFirmwareDownloadInfo;
class QFWConfigBase;
class QUart;

namespace Ui {
class QFirmwareDownload;
}

class QFirmwareDownload : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kReleaseWaitMs = 100;    // after closing the port, before the flasher starts
  static constexpr int kHandBackWaitMs = 3000;  // after reopening the port, before `finishedChanged`
  static constexpr int kStopGraceMs = 2000;     // for a stopped flasher to end by itself before it is killed

  explicit QFirmwareDownload(QWidget* parent = nullptr);
  ~QFirmwareDownload() override;

  void setSerialPort(QUart* port);
  void setPortName(QString name);
  QFirmwareDownloadInfo* statusView() const { return info; }
  // The chipset variant the installed page is told (a `QFWConfigBase::ModuleType`).
  int moduleType() const { return mode; }

 signals:
  // A run has ended and the port has been handed back.
  void finishedChanged();

 public slots:
  bool showFlashTool();
  bool setFirmwareUI(QWidget* config);
  void removeConfig();
  void clearUIData();
  void startDownload(bool start);
  void killFlashTool();
  bool enableShow();
  QString RemoveModuleTransform(QString Module);

 private:
  void readFlashToolOutput();
  void readFlashToolError();
  void showOutput(QProcess::ProcessChannel channel);
  void onFlashToolError(QProcess::ProcessError error);
  void onFlashToolFinished(int exitCode, QProcess::ExitStatus exitStatus);
  void onFlashToolStateChanged(QProcess::ProcessState state);
  void handBackPort();
  void openDownloadLog();
  void dropDownloadLog();
  void writeLog(const QByteArray& text);
  void showAndLog(const QString& line);

  Ui::QFirmwareDownload* ui;
  QUart* serialPort = nullptr;
  bool savedRts = false;
  bool savedDtr = false;
  QString portName;
  int mode = 0;
  QProcess* process;
  QFirmwareDownloadInfo* info;
  QPointer<QFWConfigBase> page;
  bool pageAvailable = false;
  bool portWasOpen = false;
  bool handBackDue = false;  // the run started and has not handed the port back yet
  QString loggerName;
  ChildOutput output;
};

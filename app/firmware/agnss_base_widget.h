// The assistance window ("Offline AGNSS", "Online AGNSS"): fetches the ephemeris files of the connected
// model's family, hands the serial port to the outside assistance helper with them (and, online, a reference
// time, position and restart), shows the helper's tagged lines and takes the port back when it ends.
#pragma once

#include <QPointer>
#include <QProcess>
#include <QWidget>
#include <functional>

#include "child_output.h"

class AGNSS_EPH_Base;
class AGNSS_PositionWidget;
class AGNSS_TimeWidget;
class QFirmwareDownloadInfo;
class QUart;

namespace Ui {
class AGNSS_BaseWidget;
}

class AGNSS_BaseWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kReleaseWaitMs = 100;   // after closing the port, before the helper starts
  static constexpr int kHelperStopWaitMs = 3000;  // for a helper killed because the window closes

  AGNSS_BaseWidget(QWidget* parent, QUart* port, bool online);
  ~AGNSS_BaseWidget() override;

  // Whether the connected model has an ephemeris page.
  bool isSupported() const;
  // Starts the time-to-first-fix measurement when a run asks the module to restart (the main window's).
  void setRestartMeasurement(std::function<void()> start);
  QFirmwareDownloadInfo* statusView() const { return info; }

 public slots:
  void startDownload(bool start);

 private:
  QStringList helperArguments() const;
  void showHelperOutput(QProcess::ProcessChannel channel);
  void onHelperError(QProcess::ProcessError error);
  void onHelperFinished(int exitCode, QProcess::ExitStatus exitStatus);
  void handBackPort();

  bool online;
  QPointer<QUart> port;
  Ui::AGNSS_BaseWidget* ui;
  QProcess* process;
  AGNSS_EPH_Base* page = nullptr;
  AGNSS_TimeWidget* timeBox;
  AGNSS_PositionWidget* positionBox;
  QFirmwareDownloadInfo* info;
  bool supported = false;
  bool fetching = false;
  bool handBackDue = false;  // this window closed the port and has not reopened it yet
  ChildOutput output;
  std::function<void()> startRestartMeasurement;
};

// The shell of the workbench: owns the serial port, the parser centre and the views, holds the latest
// epoch state and carries the form with its menus, tool bar, MDI area and status bar.
#pragma once

#include <QMainWindow>
#include <QVector>
#include <functional>

#include "device_param.h"
#include "nmea_s.h"
#include "prvl_s.h"
#include "q_nmea.h"
#include "q_viewcenter.h"
#include "qparsercenter.h"

class QMdiSubWindow;
class QNMEAAPISender;
class QUart;
class device_info;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kDatabaseEnabled = 1;

  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The order in which the views are created; the two log plots only with the epoch database enabled.
  static QVector<Q_ViewCenter::view> viewCreationOrder(int databaseEnable);

  // Resets the front ends on the parser thread before any chunk handed over later is fed, then runs
  // `onParserThread` there; clears the window's own records and the views on this thread.
  void clearAllData(const std::function<void()>& onParserThread = {});
  // Clears everything and takes now as the moment of a restart, so that the next fix gives the time to
  // first fix.
  void startTTFFMeasurement();
  // The second-antenna actions are shown only while a module of the model with two antennas is connected.
  void setModelActionsVisible(bool connected);
  void createViews();
  // Ends the port, the parser thread and the database thread for the end of the process (the window itself
  // is never deleted).
  void shutdown();

 public slots:
  void onVerticalScrollBarValueChanged(int value);
  void onHorizontalScrollBarValueChanged(int value);
  void ShowLogFilesInExplorer();

 private slots:
  void on_actionTianDi_map_triggered();
  void on_actionOSM_map_triggered();
  void on_actionCascade_triggered();
  void on_actionClose_All_triggered();
  void on_actionQuit_triggered();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void wireViewMenu();
  void buildRecordingOverlay();

  device_info* deviceInfo = nullptr;
  device_param_s deviceParam;
  QWidget* overlayWidget = nullptr;
  QMdiSubWindow* overlayWindow = nullptr;
  Ui::MainWindow* ui;
  bool recording = false;  // while set, Close All leaves the views alone
  QUart* uart = nullptr;
  Q_NMEA nmea;
  QParserCenter parserCenter;  // after the front ends: it must stop before they go
  QNMEAAPISender* dbSender = nullptr;
  Q_ViewCenter* viewCenter = nullptr;
  nmea_s epoch;
  prvl_s prvl;
  int databaseEnable = kDatabaseEnabled;
};

// The one main window, for the windows that call back into it.
extern MainWindow* g_mainWindow;

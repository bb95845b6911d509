#include "main_window_icons.h"

#include <QAction>

#include "icon_on_first_use.h"
#include "ui_mainwindow.h"

void setMainWindowIcons(QWidget* window, const Ui::MainWindow& ui) {
  window->setWindowIcon(iconOnFirstUse(QStringLiteral(":/images/Nolvex.ico")));
  // A menu's icon is the icon of the action that opens it.
  const struct {
    QAction* action;
    QVector<IconFile> files;
  } actionIcons[] = {
      {ui.menuAGNSS->menuAction(), {{QStringLiteral(":/images/online_agnss.svg")}}},
      {ui.menuNTRIP->menuAction(), {{QStringLiteral(":/images/NTRIP.png")}}},
      {ui.menuIMU_View->menuAction(), {{QStringLiteral(":/images/IMUViewMain.svg")}}},
      {ui.menuDefault_Layout->menuAction(), {{QStringLiteral(":/images/DefaultLayout.svg")}}},
      {ui.menuSwitch_Online_Map->menuAction(), {{QStringLiteral(":/images/switch.svg")}}},
      {ui.actionAbout, {{QStringLiteral(":/images/posInfo.png")}}},
      {ui.actionConnect,
       {{QStringLiteral(":/images/disconnect.png"), QIcon::Selected, QIcon::Off},
        {QStringLiteral(":/images/connect.png"), QIcon::Selected, QIcon::On}}},
      {ui.actionDeviceInfo, {{QStringLiteral(":/images/settings.png")}}},
      {ui.actionQuit, {{QStringLiteral(":/images/application-exit.png")}}},
      {ui.actionDeviation, {{QStringLiteral(":/images/trace.png")}}},
      {ui.actionGNSS_signal, {{QStringLiteral(":/images/gnssSignal.png")}}},
      {ui.actionSky_Map, {{QStringLiteral(":/images/skyMap_windows_background.png")}}},
      {ui.actionOnlineMap, {{QStringLiteral(":/images/onLineMap.png")}}},
      {ui.actionSaveReceivedDataToFile, {{QStringLiteral(":/images/log.png")}}},
      {ui.actionTianDi_map, {{QStringLiteral(":/images/tiandimap.svg")}}},
      {ui.actionOSM_map, {{QStringLiteral(":/images/OpenStreetMap.svg")}}},
      {ui.actionCascade, {{QStringLiteral(":/images/Cascade.svg")}}},
      {ui.actionClose_All, {{QStringLiteral(":/images/CloseAll.svg")}}},
      {ui.actionDavovo, {{QStringLiteral(":/images/icon_console.svg")}}},
      {ui.actionQRTCMAnalysis, {{QStringLiteral(":/images/heroicons/20/solid/presentation-chart-line.svg")}}},
      {ui.actionColdStart,
       {{QStringLiteral(":/images/coldStart.png")},
        {QStringLiteral(":/images/coldStart.png"), QIcon::Normal, QIcon::On}}},
      {ui.actionWarmStart, {{QStringLiteral(":/images/warmStart.png")}}},
      {ui.actionHotStart, {{QStringLiteral(":/images/hotstart.png")}}},
      {ui.actionFullColdStart, {{QStringLiteral(":/images/fullStart.png")}}},
      {ui.actionCoordinate_Converter, {{QStringLiteral(":/images/CoordinateConverter.svg")}}},
      {ui.actionNlog, {{QStringLiteral(":/images/DRAVOLog.svg")}}},
      {ui.actionData_View, {{QStringLiteral(":/images/DataView.svg")}}},
      {ui.actionpreferences, {{QStringLiteral(":/images/Preferences.svg")}}},
      {ui.actionNTRIP_Client, {{QStringLiteral(":/images/NtripClient.png")}}},
      {ui.actionNTRIP_Caster, {{QStringLiteral(":/images/NtripCaster.png")}}},
      {ui.actionConvert_KML, {{QStringLiteral(":/images/toKML.svg")}}},
      {ui.actionOffline, {{QStringLiteral(":/images/offline_agnss.svg")}}},
      {ui.actionOnline, {{QStringLiteral(":/images/online_agnss.svg")}}},
      {ui.actionConfigureration_View, {{QStringLiteral(":/images/Cofignation.svg")}}},
      {ui.actionNTRIP_Server, {{QStringLiteral(":/images/NtripServer.png")}}},
      {ui.actionDashboardView, {{QStringLiteral(":/images/Dashboard.svg")}}},
      {ui.actionQFlashTool, {{QStringLiteral(":/images/download_FWM.svg")}}},
      {ui.actionIMU_View, {{QStringLiteral(":/images/lineChart.svg")}}},
      {ui.actionNotCalibrated1, {{QStringLiteral(":/images/IMU1.svg")}}},
      {ui.actionNotCalibrated2, {{QStringLiteral(":/images/IMU2.svg")}}},
      {ui.actionReboot, {{QStringLiteral(":/images/restart.svg")}}},
      {ui.actionUser_Layout, {{QStringLiteral(":/images/DefaultLayout1.svg")}}},
      {ui.actionR_d_Layout, {{QStringLiteral(":/images/DefaultLayout2.svg")}}},
      {ui.actionLogging,
       {{QStringLiteral(":/images/Logging_1.png")},
        {QStringLiteral(":/images/Logging.svg"), QIcon::Active, QIcon::On},
        {QStringLiteral(":/images/Logging.svg"), QIcon::Selected, QIcon::On}}},
      {ui.actionModuleInfomation, {{QStringLiteral(":/images/Advanced.svg")}}},
      {ui.actionGNSS_Signal_View_2, {{QStringLiteral(":/images/gnssSignal.png")}}},
      {ui.actionSky_View_2, {{QStringLiteral(":/images/skyMap_windows_background.png")}}},
      {ui.actionDRAVOLog_2, {{QStringLiteral(":/images/DRAVOLog.svg")}}},
      {ui.actionDashboard_View_2, {{QStringLiteral(":/images/Dashboard.svg")}}},
      {ui.actionR_d_Layout3, {{QStringLiteral(":/images/DefaultLayout3.svg")}}},
  };
  for (const auto& entry : actionIcons) entry.action->setIcon(iconOnFirstUse(entry.files));
}

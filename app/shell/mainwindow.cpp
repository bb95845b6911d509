#include "mainwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <cstring>

#include "about.h"
#include "advanced_info.h"
#include "blocking_call.h"
#include "configuration_all.h"
#include "data_view.h"
#include "database/qnmeaapisender.h"
#include "device_info.h"
#include "deviation_form.h"
#include "dravo_com.h"
#include "dv_global.h"
#include "instrument_panel_dialog.h"
#include "main_window_icons.h"
#include "map_web_view_window.h"
#include "modeinfo_writer.h"
#include "ntrip_client.h"
#include "output_plot.h"
#include "protocol_mask.h"
#include "replay_bar.h"
#include "serial_lines.h"
#include "status_bar_set.h"
#include "table_view_ui.h"
#include "ui_mainwindow.h"

MainWindow* g_mainWindow = nullptr;

namespace {

using View = Q_ViewCenter::view;

const QString kDatabaseEnableKey = QStringLiteral("DataBase/Enable");
const QString kLogFolder = QStringLiteral("./logFile");
const QString kSecondAntennaModel = QStringLiteral("HX1T(03)");
constexpr int kCascadeStep = 28;
// Received bytes the parser may have waiting before the port is read again: seconds of any real line rate.
constexpr qint64 kMaxParserBacklogBytes = qint64{4} << 20;
// Results other than rows that may wait for the GUI thread (replies, version texts, epoch data).
constexpr int kMaxWaitingResults = 4096;

// Menu actions that show and hide one view each.
struct ViewAction {
  QAction* Ui::MainWindow::*action;
  View view;
};
constexpr ViewAction kViewActions[] = {
    {&Ui::MainWindow::actionDavovo, View::DRAVO_COM},
    {&Ui::MainWindow::actionSky_Map, View::DRAVO_SKY},
    {&Ui::MainWindow::actionSky_View_2, View::DRAVO_SKY_2},
    {&Ui::MainWindow::actionOnlineMap, View::DRAVO_MAP},
    {&Ui::MainWindow::actionData_View, View::DRAVO_Data_view},
    {&Ui::MainWindow::actionGNSS_signal, View::DRAVO_SIG},
    {&Ui::MainWindow::actionGNSS_Signal_View_2, View::DRAVO_SIG_2},
    {&Ui::MainWindow::actionQRTCMAnalysis, View::DRAVO_RTCM_Analysis},
    {&Ui::MainWindow::actionCoordinate_Converter, View::DRAVO_COOCON},
    {&Ui::MainWindow::actionDeviation, View::DRAVO_Deviation},
    {&Ui::MainWindow::actionpreferences, View::DRAVO_PREFERENCES},
    {&Ui::MainWindow::actionConvert_KML, View::DRAVO_CONVERTKML},
    {&Ui::MainWindow::actionNTRIP_Caster, View::DRAVO_Caster},
    {&Ui::MainWindow::actionNTRIP_Server, View::DRAVO_Server},
    {&Ui::MainWindow::actionDashboardView, View::DRAVO_Dashboard},
    {&Ui::MainWindow::actionDashboard_View_2, View::DRAVO_Dashboard_2},
    {&Ui::MainWindow::actionModuleInfomation, View::DRAVO_ModInfo},
};
// The IMU views are created on first use when they are missing.
constexpr ViewAction kImuViewActions[] = {
    {&Ui::MainWindow::actionIMU_View, View::DRAVO_IMU},
    {&Ui::MainWindow::actionNotCalibrated1, View::DRAVO_NotCalibrated1},
    {&Ui::MainWindow::actionNotCalibrated2, View::DRAVO_NotCalibrated2},
};

OutPutPlot* imuView(QMdiSubWindow* subWindow) {
  return subWindow == nullptr ? nullptr : qobject_cast<OutPutPlot*>(subWindow->widget());
}

void toggle(QMdiSubWindow* subWindow) {
  if (subWindow == nullptr) return;
  if (subWindow->isHidden()) {
    subWindow->show();
    subWindow->widget()->show();
  } else {
    subWindow->hide();
  }
}

// Shows each visible sub-window in creation order, activates it and moves it down the diagonal; with
// `hideAfter` it is hidden again at its new place.
void cascadeVisible(QMdiArea* area, bool hideAfter) {
  int placed = 0;
  for (QMdiSubWindow* subWindow : area->subWindowList(QMdiArea::CreationOrder)) {
    if (subWindow->isHidden()) continue;
    subWindow->show();
    area->setActiveSubWindow(subWindow);
    subWindow->move(kCascadeStep * placed, kCascadeStep * placed);
    ++placed;
    if (hideAfter) subWindow->hide();
  }
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : MainWindow(parent, std::make_unique<dv::TerminalLines>()) {}

MainWindow::MainWindow(QWidget* parent, std::unique_ptr<dv::SerialLines> lines)
    : QMainWindow(parent),
      ui(new Ui::MainWindow),
      nmea(this),
      rtcm(this),
      aisg(this),
      parserCenter(this),
      inbox([this] { QMetaObject::invokeMethod(this, &MainWindow::takeDispatched, Qt::QueuedConnection); },
            Table_view_ui::kMaxRows, kMaxWaitingResults) {
  ui->setupUi(this);
  setMainWindowIcons(this, *ui);
  g_mainWindow = this;
  dv_global::instance();  // its first use registers the shared enumerations for queued signals
  registerReplyMetaTypes();
  statusBarSet = new class statusBarSet(this);
  statusBarSet->install(ui->statusBar);

  dbSender = new QNMEAAPISender(this);
  connect(dbSender, &QNMEAAPISender::qNMEAChanged, this, &MainWindow::onDatabaseEpochs);
  connect(dbSender, &QNMEAAPISender::recordingRead, this, &MainWindow::onRecordingRead);
  viewCenter = new Q_ViewCenter(ui->mdiArea, this);
  writeDefaultModeInfo();
  uart = new QUart(std::move(lines), this);
  // A flood the parser cannot keep up with is not handed over: it waits in the port's bounded reserve (and
  // beyond that with the driver, and the sender with it where the line has flow control).
  uart->setReceiveGate([this] { return parserHasRoom(); });
  rbx = new Q_RBX(this, &imuRecord, &rbxDeviceInfo);
  connect(statusBarSet->dtrBox(), &QCheckBox::clicked, this, &MainWindow::clickDTR);
  connect(statusBarSet->rtsBox(), &QCheckBox::clicked, this, &MainWindow::clickRTS);

  const QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
  databaseEnable = settings.value(kDatabaseEnableKey, kDatabaseEnabled).toInt();
  // Read now as well as at each connection, so that the first chunk already reaches the front ends.
  protocolMask = readProtocolMask(settings, protocolMask);
  createViews();
  wireFrontEnds();
  wireViewMenu();
  imuConnect();
  wireLogPlots();
  refreshTimer = new QTimer(this);
  refreshTimer->start(kRefreshMs);
  deviceInfo = new device_info(this);
  QCoreApplication::instance()->installNativeEventFilter(deviceInfo);
  deviceParam = deviceInfo->param();
  connect(refreshTimer, &QTimer::timeout, this, &MainWindow::refresh);
  replayBar = new ReplayBar(this);
  addToolBar(replayBar);
  wireReplay();
  connect(rbx, &Q_RBX::obtained_RBX_INF_VER, this, &MainWindow::onRbxVersion, Qt::DirectConnection);

  ui->actionModuleInfomation->setVisible(false);
  buildRecordingOverlay();
  setModelActionsVisible(ui->actionConnect->isChecked());
  pendingLine.clear();
  for (QWidget* widget :
       {static_cast<QWidget*>(ui->mainToolBar), static_cast<QWidget*>(ui->menuBar), static_cast<QWidget*>(replayBar),
        static_cast<QWidget*>(this)}) {
    widget->setContextMenuPolicy(Qt::PreventContextMenu);
  }
  lineFlushTimer = new QTimer(this);
  lineFlushTimer->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 15 ms early
  connect(lineFlushTimer, &QTimer::timeout, this, &MainWindow::flushPendingLine);
  checkScreens();
}

MainWindow::~MainWindow() {
  // The port's receive thread asks the parser centre for room: both stop before the members go.
  shutdown();
  delete ui;
  qInfo("Quit DRAVO.");
}

bool MainWindow::parserHasRoom() const { return parserCenter.pendingBytes() < kMaxParserBacklogBytes; }

QVector<Q_ViewCenter::view> MainWindow::viewCreationOrder(int databaseEnable) {
  QVector<View> order = {View::DRAVO_COM,           View::DRAVO_SKY,    View::DRAVO_SKY_2,
                         View::DRAVO_MAP,           View::DRAVO_SIG,    View::DRAVO_SIG_2,
                         View::DRAVO_RTCM_Analysis, View::DRAVO_COOCON, View::DRAVO_Deviation};
  if (databaseEnable == kDatabaseEnabled) order << View::DRAVO_DVLOG << View::DRAVO_DVLOG_2;
  order << View::DRAVO_Data_view << View::DRAVO_PREFERENCES << View::DRAVO_CONVERTKML << View::DRAVO_NTRIPCLIENT
        << View::DRAVO_Caster << View::DRAVO_Server << View::DRAVO_CONFIGVIEW << View::DRAVO_Dashboard
        << View::DRAVO_Dashboard_2 << View::DRAVO_FLASHTOOL << View::DRAVO_IMU << View::DRAVO_NotCalibrated1
        << View::DRAVO_NotCalibrated2 << View::DRAVO_ModInfo;
  return order;
}

void MainWindow::createViews() {
  for (View number : viewCreationOrder(databaseEnable)) viewCenter->create(number);
  restoreUserLayout();
}

void MainWindow::wireFrontEnds() {
  connect(ui->actionSaveReceivedDataToFile, &QAction::triggered, this, &MainWindow::ShowLogFilesInExplorer);
  connect(this, &MainWindow::ConnectState, this, &MainWindow::onConnectState);
  parserCenter.registerParser(dv_global::NMEA, &nmea);
  parserCenter.registerParser(dv_global::RTCM3, &rtcm);
  parserCenter.registerParser(dv_global::RBX, rbx);

  // Epochs and frames are handled on the parser thread itself, while the record they pass lives: a round
  // trip to the GUI thread for each of them would tie the parser to whatever the GUI thread is doing.
  constexpr Qt::ConnectionType kOnParserThread = Qt::DirectConnection;
  rowsWanted = console() != nullptr;
  connect(&nmea, &Q_NMEA::parserExtractChanged, this, &MainWindow::onNmeaSentence, kOnParserThread);
  connect(&nmea, &Q_NMEA::parserPRVLExtractChanged, this, &MainWindow::onPrvlSentence, kOnParserThread);
  connect(&nmea, &Q_NMEA::parserPSTMExtractChanged, this, &MainWindow::onPstmSentence, kOnParserThread);
  connect(&nmea, &Q_NMEA::nmeaFrameGet, this, &MainWindow::onEpochReady, kOnParserThread);
  connect(&nmea, &Q_NMEA::prvlChanged, this, &MainWindow::onPrvlChanged, kOnParserThread);
  connect(&nmea, &Q_NMEA::pstmChanged, this, &MainWindow::onPstmChanged, kOnParserThread);
  connect(
      &nmea, &Q_NMEA::getInputNMEA, this,
      [this](const char* sentence) {
        writeProtocolRecord(nmeaLogWritten, nmeaLoggerName, sentence, std::strlen(sentence));
      },
      kOnParserThread);
  connect(
      &rtcm, &Q_RTCM3::getInputRTCM, this,
      [this](const char* frame, uint16_t size) { writeProtocolRecord(rtcmLogWritten, rtcmLoggerName, frame, size); },
      kOnParserThread);
  connect(&rtcm, &Q_RTCM3::parserExtractChanged, this, &MainWindow::onRtcmMessage, kOnParserThread);
  connect(&rtcm, &Q_RTCM3::parser999ExtractChanged, this, &MainWindow::onRtcm999Message, kOnParserThread);
  connect(&rtcm, &Q_RTCM3::parserE2EExtractChanged, this, &MainWindow::onE2EFrame, kOnParserThread);
  connect(&rtcm, &Q_RTCM3::update_rtcm, this, &MainWindow::onRtcmUpdate, kOnParserThread);
  connect(
      &rtcm, &Q_RTCM3::frameGet, this,
      [this](const char* text) {
        writeProtocolRecord(rtcm2nmeaLogWritten, rtcm2nmeaLoggerName, text, std::strlen(text));
      },
      kOnParserThread);
  connect(rbx, &Q_RBX::parserRBX_ExtractChanged, this, &MainWindow::onRbxFrame, kOnParserThread);
  connect(
      rbx, &Q_RBX::getInputRBX, this,
      [this](const char* frame, uint16_t size) { writeProtocolRecord(rbxLogWritten, rbxLoggerName, frame, size); },
      kOnParserThread);

  connect(uart, &QUart::readyRead, this, &MainWindow::onReadyRead);
  connect(uart, &QUart::errorOccurred, this, &MainWindow::onPortError);
  connect(uart, &QUart::readyWrite, this, &MainWindow::echoWritten);
  for (const ViewAction& entry : kImuViewActions) {
    connect(ui->*entry.action, &QAction::triggered, this,
            [this, view = entry.view] { toggle(viewCenter->get(view, true)); });
  }
}

void MainWindow::imuConnect() {
  const std::pair<View, void (Q_RBX::*)(LUMO_RBX_SEN_IMU)> feeds[] = {
      {View::DRAVO_IMU, &Q_RBX::obtained_RBX_SEN_IMU},
      {View::DRAVO_NotCalibrated1, &Q_RBX::obtained_RBX_SEN_IMUNotC1},
      {View::DRAVO_NotCalibrated2, &Q_RBX::obtained_RBX_SEN_IMUNotC2},
  };
  for (const auto& [number, signal] : feeds) {
    OutPutPlot* view = imuView(viewCenter->get(number, true));
    if (view == nullptr) continue;
    // The parser waits for each sample to be taken; the intake takes microseconds, so it spins before sleeping.
    connectBlocking(rbx, signal, view, &OutPutPlot::getParseDataHEX);
    connect(view, qOverload<const char*, uint>(&OutPutPlot::sendData), this,
            qOverload<const char*, uint>(&MainWindow::sendData));
    connect(view, qOverload<QByteArray>(&OutPutPlot::sendData), this, qOverload<const QByteArray&>(&MainWindow::sendData));
  }
}

void MainWindow::resetImuViews() {
  for (View number : {View::DRAVO_IMU, View::DRAVO_NotCalibrated1, View::DRAVO_NotCalibrated2}) {
    OutPutPlot* view = imuView(viewCenter->get(number, true));
    if (view == nullptr) continue;
    view->resetRangeControls();
    view->clearPlots();
  }
}

void MainWindow::wireViewMenu() {
  for (const ViewAction& entry : kViewActions) {
    if (!viewCenter->isExist(entry.view)) continue;
    connect(ui->*entry.action, &QAction::triggered, this, [this, view = entry.view] { toggle(viewCenter->get(view)); });
  }
  if (DRAVO_COM* view = console()) {
    connect(view, &DRAVO_COM::writeChanged, this, &MainWindow::sendConsoleData);
    // The parser thread made the rows: it frees them too.
    view->setRowRelease([this](QVector<table_view_s>&& rows) { inbox.giveBack(std::move(rows)); });
  }
  wireFirmwareView();
  if (auto* client = viewWidget<NTRIP_Client>(View::DRAVO_NTRIPCLIENT)) {
    connect(client, &NTRIP_Client::send2Model, this, &MainWindow::writeToPort, Qt::DirectConnection);
    connect(ui->actionNTRIP_Client, &QAction::triggered, this, [this, client] {
      toggle(viewCenter->get(View::DRAVO_NTRIPCLIENT));
      client->updateGGA(latestGga);
    });
  }
  connect(ui->actionConfigureration_View, &QAction::triggered, this, [this] {
    QMdiSubWindow* subWindow = viewCenter->get(View::DRAVO_CONFIGVIEW, true);
    if (auto* window = viewWidget<configurationAll>(View::DRAVO_CONFIGVIEW)) connectConfigurationWindow(window);
    toggle(subWindow);
  });
}

void MainWindow::buildRecordingOverlay() {
  overlayWidget = new QWidget(ui->mdiArea);
  QPalette black = overlayWidget->palette();
  black.setColor(QPalette::Window, Qt::black);
  overlayWidget->setPalette(black);
  overlayWidget->setAutoFillBackground(true);

  overlayWindow = new QMdiSubWindow;
  overlayWindow->setAttribute(Qt::WA_OpaquePaintEvent);
  overlayWindow->setAttribute(Qt::WA_TranslucentBackground);
  overlayWindow->setWidget(overlayWidget);
  overlayWindow->resize(ui->mdiArea->size());
  overlayWindow->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  overlayWindow->setAutoFillBackground(true);
  ui->mdiArea->addSubWindow(overlayWindow);
  overlayWindow->raise();
  overlayWindow->hide();
  connect(ui->mdiArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &MainWindow::onVerticalScrollBarValueChanged);
  connect(ui->mdiArea->horizontalScrollBar(), &QScrollBar::valueChanged, this,
          &MainWindow::onHorizontalScrollBarValueChanged);
  overlayWidget->update();
}

void MainWindow::clearAllData(const std::function<void()>& onParserThread) {
  epoch.clear(nmea_s::source_nmea);
  prvl.clear();
  // The front ends belong to the parser thread while it runs; they are reset there, before any later chunk.
  // What the parser made of the earlier chunks and has not handed over yet goes with them.
  inbox.discard();
  parserCenter.clear_cache([this, onParserThread] {
    rtcm.reset();
    nmea.reset();
    rbx->reset();
    inbox.discard();
    if (onParserThread) onParserThread();
  });
  consoleBacklog.clear();
  consoleBacklogBytes = 0;
  if (DRAVO_COM* view = console()) view->clearAll();
  // Both antennas' sky and signal views are emptied with the first antenna's (now empty) satellites.
  for (int antenna = 0; antenna < nmea_s::kAntennaCount; ++antenna) {
    updateSatelliteViews(antenna, epoch.sat_tables[0], true);
  }
  clearLogPlots();
  if (auto* map = viewWidget<MapWebViewWindow>(View::DRAVO_MAP)) map->removeOverlay();
  for (View number : {View::DRAVO_Dashboard, View::DRAVO_Dashboard_2}) {
    if (auto* dashboard = viewWidget<InstrumentPanelDialog>(number)) dashboard->resetNeedles();
  }
  if (Data* data = shownDataView()) {
    data->updateData(epoch);
    data->updatePRVLData(prvl);
  }
  if (auto* deviation = viewWidget<Deviation_Form>(View::DRAVO_Deviation)) deviation->clearData();
  if (!viewCenter->isHide(View::DRAVO_ModInfo)) {
    if (auto* info = viewWidget<AdvancedInfo>(View::DRAVO_ModInfo)) info->setVersionInfo({});
  }
}

void MainWindow::startTTFFMeasurement() {
  const QDateTime sent = QDateTime::currentDateTimeUtc();
  clearAllData([this, sent] { nmea.nmeaRecord()->update_ttff(sent, nmea_s::send_time); });
}

bool MainWindow::isSecondAntennaModel() const { return deviceParam.modelName == kSecondAntennaModel; }

void MainWindow::setModelActionsVisible(bool connected) {
  const bool visible = connected && isSecondAntennaModel();
  for (QAction* action :
       {ui->actionSky_View_2, ui->actionDashboard_View_2, ui->actionGNSS_Signal_View_2, ui->actionDRAVOLog_2}) {
    action->setVisible(visible);
  }
  if (visible) return;
  for (View view : {View::DRAVO_SIG_2, View::DRAVO_SKY_2, View::DRAVO_DVLOG_2, View::DRAVO_Dashboard_2}) {
    viewCenter->hide(view, true);
  }
}

void MainWindow::shutdown() {
  if (uart->isOpen()) uart->close();
  parserCenter.shutdown();
  // The console outlives the inbox that takes its rows back.
  if (DRAVO_COM* view = console()) view->setRowRelease({});
  // Deleting the sender ends the database thread and waits for it; the close asked by the close event has
  // been queued before.
  delete dbSender;
  dbSender = nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  closing = true;
  if (dbSender != nullptr) emit dbSender->close();
  saveLayout();
  ui->mdiArea->closeAllSubWindows();
  event->accept();
}

void MainWindow::onVerticalScrollBarValueChanged(int value) {
  if (overlayWindow != nullptr) overlayWindow->move(0, -value);
}

void MainWindow::onHorizontalScrollBarValueChanged(int value) {
  if (overlayWindow != nullptr) overlayWindow->move(-value, 0);
}

void MainWindow::ShowLogFilesInExplorer() {
  const QString folder = QDir(kLogFolder).absolutePath();
  // Without a file manager the system cannot open the folder: the user still learns where the logs are.
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
    statusBar()->showMessage(tr("No file manager could open the log folder %1").arg(folder));
  }
}

void MainWindow::on_actionTianDi_map_triggered() {
  ui->actionOSM_map->setChecked(false);
  if (auto* map = viewWidget<MapWebViewWindow>(View::DRAVO_MAP)) map->loadMap(MapWebViewWindow::kTianDiTu);
}

void MainWindow::on_actionOSM_map_triggered() {
  ui->actionTianDi_map->setChecked(false);
  if (auto* map = viewWidget<MapWebViewWindow>(View::DRAVO_MAP)) map->loadMap(MapWebViewWindow::kOpenStreetMap);
}

void MainWindow::on_actionCascade_triggered() { cascadeVisible(ui->mdiArea, false); }

void MainWindow::on_actionClose_All_triggered() {
  if (!recording) cascadeVisible(ui->mdiArea, true);
}

void MainWindow::on_actionQuit_triggered() { close(); }

void MainWindow::on_actionAbout_triggered() {
  auto* about = new About(this);
  about->showVersions();
  about->exec();
}

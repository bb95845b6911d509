// The shell of the workbench: owns the serial port, the protocol front ends, the parser centre and the views,
// holds the latest epoch state and carries the form with its menus, tool bar, MDI area and status bar.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QVector>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

#include "console_chunks.h"
#include "data_struct.h"
#include "device_param.h"
#include "dispatch_inbox.h"
#include "drop_counter.h"
#include "dv_global.h"
#include "epoch_recording.h"
#include "local_clock.h"
#include "model_commands.h"
#include "nmea_s.h"
#include "prvl_s.h"
#include "pstm_s.h"
#include "q_aisg.h"
#include "q_nmea.h"
#include "q_rbx.h"
#include "q_rtcm3.h"
#include "q_viewcenter.h"
#include "qparsercenter.h"
#include "quart.h"
#include "rbx_records.h"
#include "reply_meta_types.h"
#include "rtcm3_records.h"
#include "screen_layouts.h"
#include "table_view_s.h"

class DRAVO_COM;
class configurationAll;
class Data;
class logPlot_MainWindow;
class QNMEAAPISender;
class QSettings;
class QTimer;
class ReplayBar;
class device_info;
class statusBarSet;
struct StreamLogKind;

namespace dv {
class SerialLines;
}

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kDatabaseEnabled = 1;
  static constexpr int kRefreshMs = 300;
  static constexpr std::size_t kGgaCapacity = 512;
  // Sources of `setSourceMode`.
  static constexpr int kSerialSource = 0;
  static constexpr int kReplaySource = 1;

  explicit MainWindow(QWidget* parent = nullptr);
  // `lines`: how the serial port reaches its control lines (tests pass a stand-in).
  MainWindow(QWidget* parent, std::unique_ptr<dv::SerialLines> lines);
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
  // Controls and epoch database for a data source: 0 serial connection, 1 file replay, other values only reset.
  void setSourceMode(int mode);
  // Ends the port, the parser thread and the database thread for the end of the process (the window itself
  // is never deleted).
  void shutdown();

  // The front ends' results, on the parser thread (connected directly to their signals): each frame becomes
  // a packet row, and what the window takes from it reaches the GUI thread as a copy, in order. A record is
  // valid only during the call.
  void onNmeaSentence(LUMO_NMEA_Base_T* sentence);
  void onPrvlSentence(LUMO_PRVL_Base_T* sentence);
  void onPstmSentence(LUMO_PSTM_Base_T* sentence);
  void onRtcmMessage(LUMO_RTCM3_MSG_Base_T* message);
  void onRtcm999Message(LUMO_RTCM3_MSG_999_Base_T* message);
  void onE2EFrame(LUMO_E2E_StateMachine_T* frame);
  void onRbxFrame(LUMO_RBX_MSG_Base* frame);
  void onRbxVersion(LUMO_RBX_INF_VER version);
  void onPrvlChanged(prvl_s& values);
  void onPstmChanged(pstm_s& values);
  // A decoder update of the RTCM 3 front end with its result (1 observations, 2 ephemeris, 5 station) and
  // the decoder: while no NMEA epoch exists, the window's epoch takes satellites, time and position from it.
  // The decoder's observation time may be rebuilt with the known GPS week.
  void onRtcmUpdate(int result, LUMO_RTCM_S* decoder);

  // The epoch state the refresh hands to the views, read on the GUI thread.
  const nmea_s& latestEpoch() const { return epoch; }
  const char* latestGgaText() const { return latestGga; }
  int currentGpsWeek() const { return gpsWeek.load(); }
  // Packet rows handed to the console so far, and rows that gave way before the GUI thread took them.
  quint64 deliveredRows() const { return rowsDelivered; }
  quint64 droppedRows() const { return inbox.droppedRows(); }
  ReplayBar* replay() const { return replayBar; }
  bool isDefaultMode() const { return defaultMode; }
  // Whether the parser centre takes more received bytes now; a source that finds no room waits.
  bool parserHasRoom() const;
  // Console chunks that gave way before the console took them.
  quint64 droppedConsoleChunks() const { return consoleDrops.total(); }

 signals:
  void ConnectState(dv_global::IOType state);
  void sigRealTimeTrend();
  // Replies for the configuration window, emitted on the GUI thread; the record lives during the emission.
  void signalsPRVLVERNO(LUMO_PRVLVERNO_Q_T* reply);
  void signalsPRVLCFGUART(LUMO_PRVLCFGUART_SG_T* reply);
  void signalsPRVLCFGPROT(LUMO_PRVLCFGPROT_SG_T* reply);
  void signalsPRVLCFGFIXRATE(LUMO_PRVLCFGFIXRATE_SG_T* reply);
  void signalsPRVLCFGMSGRATE(LUMO_PRVLCFGMSGRATE_SG_T* reply);
  void signalsPRVLCFGSBAS(LUMO_PRVLCFGSBAS_SG_T* reply);
  void signalsPRVLCFGCNST(LUMO_PRVLCFGCNST_SG_T* reply);
  void signalsPRVLUNIQID(LUMO_PRVLUNIQID_Q_T* reply);
  void signalsPRVLCFGPPS(LUMO_PRVLCFGPPS_SG_T* reply);
  void signalsPRVLCFGRTCM(LUMO_PRVLCFGRTCM_SG_T* reply);
  void signalsPRVLCFGNMEADP(LUMO_PRVLCFGNMEADP_SG_T* reply);
  void signalsPRVLCFGNMEATID(LUMO_PRVLCFGNMEATID_SG_T* reply);
  void signalsPRVLCFGODO(LUMO_PRVLCFGODO_SG_T* reply);
  void signalsPRVLCFGGEOFENCE(LUMO_PRVLCFGGEOFENCE_SG_T* reply);
  void signalsPRVLSVINSTATUS(LUMO_PRVLSVINSTATUS_O_T* reply);
  void signalsRTCMRCC(LUMO_RTCM3_MSG_999_RCC_T* reply);

 public slots:
  // Each IMU sample signal to its view: the parser thread waits until the view has taken its copy.
  void imuConnect();
  // Writes to the module while the port is open.
  void sendData(const QByteArray& data);
  void sendData(const char* data, uint size);
  // The status bar's DTR and RTS buttons: while the port is open, the line follows the button.
  void clickDTR(bool checked);
  void clickRTS(bool checked);
  void handleErrorShow(const QString& error);
  void ReadDataFromFile(const QByteArray& data);
  // The stream loggers of a connection; false when the logging library refused (the reason is in the log).
  bool createSpdlog();
  bool createSpdlogNMEA();
  bool createSpdlogRTCM();
  bool createSpdlogRBX();
  bool createSpdlog_RTCM2NMEA();
  void onVerticalScrollBarValueChanged(int value);
  void onHorizontalScrollBarValueChanged(int value);
  // The current model's version and serial-number queries, as the module catalogue gives them.
  void sendQueryFirmwareVer();
  // The current model's restart commands from the module catalogue.
  void loadModelConfig();
  void ShowLogFilesInExplorer();
  // Runs the connection dialog on its File page.
  void replayFromFile();
  // Every 300 ms while a connection or a replay is current: the protocol switches again, then the views.
  void refresh();
  // One epoch into the views.
  void updateViews(const nmea_s& e);
  // The epochs read back from the store, oldest first.
  void onDatabaseEpochs(const QList<nmea_s>& epochs);
  // A replayed file's epochs, read back at once after its end in the Specialized Analysis Mode.
  void onRecordingRead(const EpochRecording& recording);
  // The replay bar's news for the first log plot: 1 playing resumed, 2 paused, 3 stopped, 4 start requested.
  void onReplaySignal(int sig);
  // A log plot's progress through a whole file's epochs: a step (false) or the end (true).
  void onLogPlotProgress(bool full);
  // The log plots start again a moment after a restart command, while no port is connected.
  void afterRestart();

 private slots:
  void on_actionConnect_toggled(bool checked);
  void on_actionDeviceInfo_triggered();
  void on_actionColdStart_triggered();
  void on_actionWarmStart_triggered();
  void on_actionHotStart_triggered();
  void on_actionFullColdStart_triggered();
  void on_actionReboot_triggered();
  // A new assistance window for the connected model, offline or online.
  void on_actionOffline_triggered();
  void on_actionOnline_triggered();
  void on_actionTianDi_map_triggered();
  void on_actionOSM_map_triggered();
  void on_actionCascade_triggered();
  void on_actionClose_All_triggered();
  void on_actionQuit_triggered();
  void on_actionLogging_toggled(bool on);
  void on_actionAbout_triggered();
  void on_actionUser_Layout_triggered();
  void on_actionR_d_Layout_triggered();
  void on_actionR_d_Layout3_triggered();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Keeps the recording screen over the whole workspace with its text centred.
  void resizeEvent(QResizeEvent* event) override;

 private:
  void wireFrontEnds();
  // The replay bar and the connection dialog's replay choices.
  void wireReplay();
  void quitReplay();
  void startReplay();
  void onModeChoice(bool defaultModeChosen);
  void onModeFlag(bool defaultModeChosen);
  // Back to idle after a source ended or failed: replay bar and actions usable, week and parser queue cleared.
  void resetAfterSource();
  // Opens the chosen file for replay, or reports that it cannot.
  void openReplayFile();
  // Normal layout (default mode) or the analysis layout.
  void switchAnalysisLayout(bool defaultModeChosen);
  // Layouts: `restoreLayout` reads group `layoutGroup` of `settings`; `saveLayout` writes the visible views
  // to the user's layout.
  void restoreLayout(QSettings& settings);
  void saveLayout();
  void restoreUserLayout();
  void restoreBuiltInLayout(const QString& group);
  void checkScreens();
  void applyLayout(int layout);
  // Layout 1 at the first start on a screen; `firstStartKey` records it once it has been shown.
  void applyFirstLayout(const QString& firstStartKey);
  void wireViewMenu();
  // Range controls hidden and charts restarted on views 21, 22 and 23.
  void resetImuViews();
  void buildRecordingOverlay();
  void placeRecordingLabel();
  void setIdleActions();
  // The widget of view `number` when the view exists and is a `Widget`; null otherwise.
  template <typename Widget>
  Widget* viewWidget(Q_ViewCenter::view number) const {
    QMdiSubWindow* subWindow = viewCenter->get(number);
    return subWindow == nullptr ? nullptr : qobject_cast<Widget*>(subWindow->widget());
  }
  DRAVO_COM* console() const;
  // The configuration window: its commands go to the port and the module's replies to it, connected the first
  // time it is shown and never again; the command tree of the connected model.
  void connectConfigurationWindow(configurationAll* window);
  // The log plot windows, in the order their sub-windows were made.
  QList<logPlot_MainWindow*> logPlotWindows() const;
  // The one a disconnect, a restart and the replay bar act on.
  logPlot_MainWindow* firstLogPlot() const;
  void wireLogPlots();
  void toggleLogPlot(Q_ViewCenter::view view);
  // Whether the window feeds a log plot, and in which of its modes.
  void setLogPlotSource(logPlot_MainWindow* window, bool fedByMainWindow);
  void feedLogPlots(const QList<nmea_s>& epochs);
  void feedLogPlots(const EpochRecording& recording);
  void prepareLogPlotsForConnection();
  // The first log plot stops at a disconnect (no longer fed) or at the end of a replay (still fed).
  void releaseLogPlot(bool fedByMainWindow);
  void clearLogPlots();
  void showModelCommandsOfConnection();
  // The firmware view: its menu action, its page for the connected model, and the version query after a run.
  void wireFirmwareView();
  void offerFirmwarePage();
  void toggleFirmwareView();
  void openAgnssWindow(bool online);

  // Received and sent data. The port's bytes are taken a bounded step per turn of the event loop, the next
  // step queued while the port may hold more: a GUI thread that fell behind catches up without one long
  // stretch, and no step copies more than its bound.
  void onReadyRead();
  // Takes one step of received bytes and routes them; true when the port may hold more.
  bool takeReceived();
  void flushPendingLine();
  void sendConsoleData(const QByteArray& data);
  void echoWritten(const QByteArray& data);
  // Chunks wait for the console in order and are shown a slice of time at a time, so that a flood of lines
  // never holds up the GUI thread; beyond the console's own display bound the oldest waiting ones give way.
  void queueForConsole(dv_global::IOType io, dv_global::DataType type, const QByteArray& bytes);
  void queueForConsole(const QByteArray& received, const ConsoleChunks& cut);
  void showConsoleBacklog();
  // Whether the console takes what a replay hands over: always in the default mode, in the analysis mode only
  // while it is shown (the analysis layout hides it, and a day's file is then mostly text nobody sees).
  bool consoleFollowsReplay() const;
  // Which per-protocol logs are written, decided when the source changes or the loggers are made.
  void updateProtocolLogs();
  // On the parser thread.
  void writeProtocolRecord(const std::atomic<bool>& written, const QString& loggerName, const char* data,
                           std::size_t size);
  void onEpochReady(nmea_s& record);

  // Parsed results.
  void addRow(table_view_s row);
  template <typename Reply>
  void forwardReply(const void* record, void (MainWindow::*signal)(Reply*));
  // An RBX reply of the parser thread, by value, to a slot of the configuration window on this thread.
  template <typename Record>
  void forwardRbxReply(void (Q_RBX::*signal)(Record), configurationAll* window,
                       void (configurationAll::*slot)(Record));
  void takeDispatched();
  void deliver(DispatchInbox::Batch batch);
  void handOnRows(const QVector<table_view_s>& rows);
  void onEpvt(const LUMO_RTCM3_MSG_999_EPVT_T& epvt);
  void showVersionText(int versionType, const QString& text);

  // Connection.
  void runConnectionDialog();
  void connectPort();
  void disconnectPort();
  void onConnectState(dv_global::IOType state);
  void onPortError(QUart::SerialPortError error);
  void prepareViewsForConnection();
  // One antenna's satellites into its sky view and its signal view; the signal keys are NMEA signal ids or
  // MSM signal indexes as `nmeaSignalIds` says.
  void updateSatelliteViews(int antenna, const QVector<sig_satinfo_s>& table, bool nmeaSignalIds);
  // The data view when its sub-window is shown; null otherwise.
  Data* shownDataView() const;
  // The connected model is the one with a second antenna and a heading of its own.
  bool isSecondAntennaModel() const;
  bool createStreamLog(const StreamLogKind& kind, const QString& loggerName);
  void writeToPort(const QByteArray& bytes);
  void sendModelCommand(int index);
  // Sends the model's command and lets the views know that the module restarts.
  void restart(ModelCommand command);

  QString layoutGroup = QStringLiteral("Geometry");
  ScreenConfig screen;  // the primary screen, as the screen check found it
  bool analysisLayoutActive = false;
  bool closing = false;  // from the window's close on: the program ends
  bool configurationConnected = false;
  QString firmwareVersion;      // the module's version text alone
  QString firmwareVersionText;  // its full version text
  QString subVersionText;
  device_info* deviceInfo = nullptr;
  device_param_s deviceParam;
  QString logPortName;
  ModelCommands modelCommands;
  class statusBarSet* statusBarSet = nullptr;
  double dashboardHeading = 0;
  QWidget* overlayWidget = nullptr;
  QMdiSubWindow* overlayWindow = nullptr;
  bool modeChanged = false;
  bool defaultMode = true;
  bool modeAnnounced = false;
  // The end of the replayed file has been announced to the store; the next chunk of data clears it.
  bool replayEnded = false;
  QByteArray pendingLine;
  bool readQueued = false;  // a step of reading waits in the event queue
  QTimer* lineFlushTimer = nullptr;
  Ui::MainWindow* ui;
  bool recording = false;  // while set, received lines are not shown and Close All leaves the views alone
  QUart* uart = nullptr;
  Q_NMEA nmea;
  Q_RTCM3 rtcm;
  Q_AISG aisg;  // no protocol key: constructed, never fed
  rbx_imu_s imuRecord;
  rbx_device_info_s rbxDeviceInfo;
  Q_RBX* rbx = nullptr;
  QParserCenter parserCenter;  // after the front ends: it must stop before they go
  QNMEAAPISender* dbSender = nullptr;
  Q_ViewCenter* viewCenter = nullptr;
  ReplayBar* replayBar = nullptr;
  QString rawLoggerName = QStringLiteral("stroespdlog");
  QString rtcm2nmeaLoggerName = QStringLiteral("rtcm2nmea_spdlogname");
  QString nmeaLoggerName = QStringLiteral("nmea_stroespdlog");
  QString rtcmLoggerName = QStringLiteral("rtcm_stroespdlog");
  QString rbxLoggerName = QStringLiteral("rbx_stroespdlog");
  bool rawLogging = false;
  bool rtcm2nmeaLogging = false;
  bool nmeaLogging = false;
  bool rtcmLogging = false;
  bool rbxLogging = false;
  // Read by the parser thread for every frame.
  std::atomic<bool> nmeaLogWritten{false};
  std::atomic<bool> rtcmLogWritten{false};
  std::atomic<bool> rbxLogWritten{false};
  std::atomic<bool> rtcm2nmeaLogWritten{false};
  // A chunk waiting for the console: a part of bytes shared with the other chunks cut from them.
  struct WaitingChunk {
    dv_global::DataType type;
    dv_global::IOType io;
    QDateTime time;
    QByteArray bytes;
    ConsoleChunk part;
  };
  void queueForConsole(WaitingChunk chunk);
  std::deque<WaitingChunk> consoleBacklog;
  qint64 consoleBacklogBytes = 0;
  bool consoleShowPending = false;
  DropCounter consoleDrops{"console backlog", "chunks"};
  int protocolMask = 0;
  char latestGga[kGgaCapacity] = {};
  QTimer* refreshTimer = nullptr;
  nmea_s epoch;
  prvl_s prvl;
  pstm_s pstm;
  int databaseEnable = kDatabaseEnabled;
  // Full GPS week of the last ephemeris or EPVT message; learnt on the parser thread, cleared on this one.
  std::atomic<int> gpsWeek{0};
  // Rows are built only while the console exists and, in the analysis mode, is shown; read by the parser thread.
  std::atomic<bool> rowsWanted{false};
  LocalClock rowClock;  // the parser thread's
  DispatchInbox inbox;
  QElapsedTimer sinceDelivery;
  quint64 rowsDelivered = 0;
};

// The one main window, for the windows that call back into it.
extern MainWindow* g_mainWindow;

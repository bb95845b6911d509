// The NTRIP 1.0 client: fetches a caster's source table, opens a mount point, hands every correction byte to
// the module through send2Model, uploads a GGA sentence every N seconds and reconnects every 5 s after a
// dropped stream. The caster is the one the user enters or the one the cloud correction service names after
// its login (two HTTPS requests); such a caster may want its mount request and uploads sealed. Everything runs
// on the GUI thread; a connection attempt blocks it for at most 2 s, the logins run from the event loop.
#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "caster_reply.h"
#include "cloud_answers.h"
#include "cloud_settings.h"
#include "manual_position_dialog.h"
#include "sdk_request.h"

class Monitor_Dialog;
class PaneWriter;
class PrivateAppendFile;
class QMenu;
class QTcpSocket;
class QTimer;

namespace Ui {
class NTRIP_Client;
}

class NTRIP_Client : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGgaCapacity = 1024;
  static constexpr int kConnectWaitMs = 2000;
  static constexpr int kReconnectMs = 5000;
  // How long a request may go without an answer this client understands.
  static constexpr int kReplyWaitMs = 10000;
  // How long each HTTPS request of the cloud login may take, from its connection to the end of its answer.
  static constexpr int kCloudDeadlineMs = 30000;
  static constexpr int kCloudTab = 1;

  explicit NTRIP_Client(QWidget* parent = nullptr);
  ~NTRIP_Client() override;

  // Keeps the module's latest GGA sentence for the next upload; longer text is cut.
  void updateGGA(const char* gga);
  void ConnectToCaster(bool on);
  // The cloud login: the bootstrap request, then the device authorisation, then the caster it names.
  void ConnectToCloud(bool on);
  void ConnectToCloudCaster(int mode);
  void requestBootstrap();
  void requestDeviceAuth();
  void fillMountPoints();
  void appendLog(const QString& message);
  // The log pane's lines that wait to be written go there now.
  void flushLog();
  // Loads the caster's address, port and user name (false) or stores them (true).
  void syncSettings(bool save);

  QString sourceTableText() const { return sourceTable; }
  Manual_Position_Dialog& manualPositionDialog() { return manualDialog; }
  Monitor_Dialog* dataMonitor() const { return monitor; }
  Ui::NTRIP_Client* form() const { return ui; }
  // Tests wait less for an answer that never comes.
  void setReplyWait(int milliseconds);
  void setCloudDeadline(int milliseconds) { cloudDeadlineMs = milliseconds; }
  int serviceRequestMode() const { return requestMode; }

 signals:
  void send2Model(QByteArray data);

 public slots:
  void requestCasterTimer();
  void readSocketData();
  void socket_Disconnected();
  void Reconnect();
  void on_update_NTRIP_souretable_PushButton_clicked();
  void on_pushButton_point_details_clicked();
  void SwitchStatusChanged(bool checked);
  void on_clientLogEdit_customContextMenuRequested(const QPoint& pos);
  void on_manualPosCheckBox_clicked(bool checked);
  // Shows the RTCM monitor, titled after this window.
  void on_pushButton_monitor_clicked();
  void httpErrorSlot(QNetworkReply::NetworkError code);
  void bootstrapFinished();
  void deviceAuthFinished();

 protected:
  // Ctrl+Shift+N shows the tab bar, and with it the cloud tab.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class Request { None, SourceTable, Mount };

  // Every chunk the caster sends passes here, headers and source tables included.
  void handleChunk(const QByteArray& chunk);
  void classify(const ntrip::CasterReply::Verdict& verdict);
  void startStream(const QByteArray& firstBytes);
  void takeSourceTable(const QByteArray& table, bool ended);
  // Switches off after a refusal or a fault, with its log line.
  void fail(const QString& message);
  // Opens a fresh connection for one request; false (with its log line) when there is none.
  bool connectForRequest();
  // Connects the socket afresh; false when no connection came within the wait.
  bool openConnection(const QString& host, quint16 port);
  // Posts one request of the cloud login; the reply replaces (and ends) any that still runs.
  void postCloudRequest(const QUrl& url, const QByteArray& body, void (NTRIP_Client::*finished)());
  // The reply a login handler answers, released once read; null when it is no longer the current one.
  QNetworkReply* takeCloudReply();
  void abortCloudLogin();
  // A failed login: the switch is enabled and off, nothing else changes.
  void resetSwitch();
  void cloudFailure(const QString& paneLine);
  // Writes the sentence to the caster, sealed when the caster wants it.
  void upload(const QByteArray& sentence);
  void startCrawlerRun();
  bool readPort(quint16* port);
  void onReplyTimeout();
  void newConnectionLog();

  Ui::NTRIP_Client* ui;
  QTcpSocket* socket;
  QTimer* requestTimer;
  QTimer* reconnectTimer;
  QTimer* replyTimer;
  QMenu* logMenu = nullptr;
  PaneWriter* paneWriter = nullptr;
  Manual_Position_Dialog manualDialog;
  // Decodes everything the caster sends; a child of this window.
  Monitor_Dialog* monitor = nullptr;
  ntrip::CasterReply reply;
  Request pending = Request::None;
  bool streaming = false;
  int reconnectCount = 0;
  char gga[kGgaCapacity] = {};
  QString sourceTable;
  // Every byte read from the caster, one file per switch-on (a reconnection cycle goes on writing it).
  std::unique_ptr<PrivateAppendFile> connectionLog;

  CloudSettings cloudSettings;
  QPointer<QNetworkReply> cloudReply;
  // Made at the first login: the system's CAs take a while to read.
  std::optional<QSslConfiguration> cloudTlsConfiguration;
  int cloudDeadlineMs = kCloudDeadlineMs;
  QString cloudAddress;
  QString cloudMcc;
  QString cloudDeviceId;
  QString cloudLicenceKey;
  cloud::CasterAccount cloudCaster;
  // 1 while the cloud's caster wants sealed requests; 0 again at every switch-off.
  int requestMode = 0;
  SdkAuthInfo requestRecord = {};
};

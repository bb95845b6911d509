// The "NTRIP Server" view: logs in to a caster as an NTRIP 1.0 source and forwards the module's raw output to
// it, byte for byte, once the caster has accepted the login. Reconnects every 5 s after a lost connection.
#pragma once

#include <QTcpSocket>
#include <QTimer>
#include <QWidget>

namespace Ui {
class NTRIP_Server_Form;
}

class NTRIP_Server_Form : public QWidget {
  Q_OBJECT

 public:
  enum ConnectState { Stopped = -1, Lost = 0, Open = 1, Accepted = 2 };

  explicit NTRIP_Server_Form(QWidget* parent = nullptr);
  ~NTRIP_Server_Form() override;

  // Writes the bytes to the caster while the connection is up and accepted; otherwise drops them. What the
  // socket took, or 0 when nothing was sent.
  qint64 pushData(const QByteArray& bytes);
  void appendLog(const QString& message);
  void setInputsEnabled(bool enabled);
  int state() const { return connectState; }

 public slots:
  void reconnect();
  void connected();
  void disconnected();
  void readyRead();
  void on_checkBox_clicked();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void start();
  void stop();
  void settleStopped();

  Ui::NTRIP_Server_Form* ui;
  QTcpSocket* socket;
  QTimer* reconnectTimer;
  int connectState = Stopped;
  // Where the running start connects; the fields are locked meanwhile.
  QString host;
  quint16 port = 0;
};

// The main window's side of the configuration window (view 15): the window's commands leave through
// `sendData`, the module's PRVL, RCC and RBX replies reach its pages, and each connection gives it the model's
// commands.
#include "configuration_all.h"
#include "mainwindow.h"

#include <memory>

void MainWindow::connectConfigurationWindow(configurationAll* window) {
  // Connected twice, every command would be sent and every reply shown twice.
  if (configurationConnected) return;
  configurationConnected = true;
  connect(window, qOverload<const char*, uint>(&configurationAll::sendData), this,
          qOverload<const char*, uint>(&MainWindow::sendData));
  connect(window, qOverload<const QByteArray&>(&configurationAll::sendData), this,
          qOverload<const QByteArray&>(&MainWindow::sendData));
  // Both live on this thread: the replies are shown while the record lives.
#define DRAVO_CONNECT_REPLY(Name) \
  connect(this, &MainWindow::signals##Name, window, &configurationAll::update##Name, Qt::DirectConnection);
  DRAVO_CONNECT_REPLY(PRVLVERNO)
  DRAVO_CONNECT_REPLY(PRVLCFGUART)
  DRAVO_CONNECT_REPLY(PRVLCFGPROT)
  DRAVO_CONNECT_REPLY(PRVLCFGFIXRATE)
  DRAVO_CONNECT_REPLY(PRVLCFGMSGRATE)
  DRAVO_CONNECT_REPLY(PRVLCFGSBAS)
  DRAVO_CONNECT_REPLY(PRVLCFGCNST)
  DRAVO_CONNECT_REPLY(PRVLUNIQID)
  DRAVO_CONNECT_REPLY(PRVLCFGPPS)
  DRAVO_CONNECT_REPLY(PRVLCFGRTCM)
  DRAVO_CONNECT_REPLY(PRVLCFGNMEADP)
  DRAVO_CONNECT_REPLY(PRVLCFGNMEATID)
  DRAVO_CONNECT_REPLY(PRVLCFGODO)
  DRAVO_CONNECT_REPLY(PRVLCFGGEOFENCE)
  DRAVO_CONNECT_REPLY(PRVLSVINSTATUS)
  DRAVO_CONNECT_REPLY(RTCMRCC)
#undef DRAVO_CONNECT_REPLY
  forwardRbxReply(&Q_RBX::obtained_RBX_IMUCALSTATUS, window, &configurationAll::updateRBXIMUCALSTATUS);
  forwardRbxReply(&Q_RBX::obtained_RBX_ACK, window, &configurationAll::updateRBXACK);
  forwardRbxReply(&Q_RBX::obtained_RBX_UART, window, &configurationAll::updateRBXUART);
  forwardRbxReply(&Q_RBX::obtained_RBX_CFG_MSG, window, &configurationAll::updateRBXMSG);
  forwardRbxReply(&Q_RBX::obtained_RBX_INF_VER, window, &configurationAll::updateRBXINFVER);
  forwardRbxReply(&Q_RBX::obtained_RBX_INF_SN, window, &configurationAll::updateRBXINFSN);
  forwardRbxReply(&Q_RBX::obtained_RBX_INF_INVER, window, &configurationAll::updateRBXINFINTVER);
}

template <typename Record>
void MainWindow::forwardRbxReply(void (Q_RBX::*signal)(Record), configurationAll* window,
                                 void (configurationAll::*slot)(Record)) {
  // On the parser thread: a copy of the record goes into the inbox, and the window takes it on this thread in
  // the order the replies came, while the parser goes on.
  connect(
      rbx, signal, this,
      [this, window, slot](Record reply) {
        inbox.addTask([window, slot, copy = std::make_shared<const Record>(reply)] { (window->*slot)(*copy); });
      },
      Qt::DirectConnection);
}

void MainWindow::showModelCommandsOfConnection() {
  viewCenter->get(Q_ViewCenter::view::DRAVO_CONFIGVIEW, true);
  if (auto* window = viewWidget<configurationAll>(Q_ViewCenter::view::DRAVO_CONFIGVIEW)) {
    window->showModelCommands(deviceParam.modelName, firmwareVersion);
  }
}

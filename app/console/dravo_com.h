// The console window, view 0: its pages side by side in a splitter. It is the main window's only door to the
// console: line chunks of the byte stream come in through appendDatas, bytes to send leave through writeChanged.
#pragma once

#include <QByteArray>
#include <QWidget>

#include "data_struct.h"

namespace Ui {
class DRAVO_COM;
}

class Uart_MSG_View;

class DRAVO_COM : public QWidget {
  Q_OBJECT

 public:
  explicit DRAVO_COM(QWidget* parent = nullptr);
  ~DRAVO_COM() override;

  // Forwards to the raw message view, which ends with the monospace font exactly when `on`.
  void setMonospaceFont(bool on);

 signals:
  void writeChanged(QByteArray bytes);

 public slots:
  void appendDatas(const DataStruct& data);
  // Several chunks in one go: the display lays out its text once for all of them.
  void appendDatas(const QList<DataStruct>& datas);
  void clearAll();

 private:
  Ui::DRAVO_COM* ui;
  Uart_MSG_View* m_rawView;
};

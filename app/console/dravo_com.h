// The console window, view 0: its pages side by side in a splitter. It is the main window's only door to the
// console: line chunks of the byte stream come in through appendDatas, parsed packet rows through insertRows,
// bytes to send leave through writeChanged.
#pragma once

#include <QByteArray>
#include <QVector>
#include <QWidget>

#include "data_struct.h"
#include "drop_counter.h"
#include "table_view_s.h"

namespace Ui {
class DRAVO_COM;
}

class QTimer;
class Table_view_ui;
class Uart_MSG_View;

class DRAVO_COM : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowFlushMs = 500;

  explicit DRAVO_COM(QWidget* parent = nullptr);
  ~DRAVO_COM() override;

  // Forwards to the raw message view, which ends with the monospace font exactly when `on`.
  void setMonospaceFont(bool on);
  // Rows that waited longer than the table could show them.
  quint64 droppedRows() const { return m_rowDrops.total(); }

 signals:
  void writeChanged(QByteArray bytes);

 public slots:
  void appendDatas(const DataStruct& data);
  // Several chunks in one go: the display lays out its text once for all of them.
  void appendDatas(const QList<DataStruct>& datas);
  // Rows wait for the packet table's next flush; the caller's vector is not changed.
  void insertRows(const QVector<table_view_s>& rows);
  // Empties the pages; rows still waiting reach the table at the next flush.
  void clearAll();

 private:
  void flushRows();
  // Keeps the newest rows the table can hold; the older ones are counted as dropped.
  void boundPendingRows(int limit);

  Ui::DRAVO_COM* ui;
  Uart_MSG_View* m_rawView;
  Table_view_ui* m_packetTable;
  QTimer* m_flushTimer;
  QVector<table_view_s> m_pendingRows;
  DropCounter m_rowDrops{"packet table", "rows", "behind"};
};

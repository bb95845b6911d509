// The console window, view 0: its pages in tab widgets side by side in a splitter, and the send bar below. It
// is the main window's only door to the console: line chunks of the byte stream come in through appendDatas,
// parsed packet rows through insertRows, bytes to send (from the send bar and the script sender) leave through
// writeChanged.
#pragma once

#include <QByteArray>
#include <QVector>
#include <QWidget>
#include <deque>

#include "data_struct.h"
#include "drop_counter.h"
#include "local_clock.h"
#include "table_view_s.h"

namespace Ui {
class DRAVO_COM;
}

class CustomTabwidget;
class QMSGStatusViewUI;
class QTimer;
class Script_Send_Item;
class Table_view_ui;
class Uart_MSG_View;
struct DataItem;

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
  // Where the rows go that the console lets go of: those that give way while waiting and those the packet
  // table empties out.
  void setRowRelease(const PacketRowRelease& release);
  // The command line under the pages.
  Script_Send_Item* sendBar() const { return m_sendBar; }
  QMSGStatusViewUI* statistics() const { return m_statistics; }

 signals:
  void writeChanged(QByteArray bytes);

 public slots:
  void appendDatas(const DataStruct& data);
  // Several chunks in one go: the display lays out its text once for all of them.
  void appendDatas(const QList<DataStruct>& datas);
  // Rows wait for the packet table's next flush and are counted at once by the message statistics; the
  // caller's vector is not changed.
  void insertRows(const QVector<table_view_s>& rows);
  // Empties the three pages; rows still waiting reach the table at the next flush.
  void clearAll();

 private:
  void flushRows();
  // Sends the send bar's item and waits its delay.
  void sendItem(DataItem* item);
  // Opens the current page of `tabs` in a new tab widget on the right.
  void moveToOtherView(CustomTabwidget* tabs);
  // Lets go of waiting batches that lie wholly before the newest rows the table can hold, counting their rows
  // as dropped.
  void dropOldBatches();
  void release(QVector<table_view_s>&& rows);

  Ui::DRAVO_COM* ui;
  Uart_MSG_View* m_rawView;
  Table_view_ui* m_packetTable;
  QMSGStatusViewUI* m_statistics;
  Script_Send_Item* m_sendBar;
  QTimer* m_flushTimer;
  // Stamps the statistics' packets without a time-zone look-up per packet.
  LocalClock m_clock;
  // The rows that came since the last flush, as the batches they came in: a flood drops whole batches, and
  // the flush skips the front of the first, so that no row is ever erased from the front of a list.
  std::deque<QVector<table_view_s>> m_pendingBatches;
  int m_pendingRows = 0;
  PacketRowRelease m_release;
  DropCounter m_rowDrops{"packet table", "rows", "behind"};
};

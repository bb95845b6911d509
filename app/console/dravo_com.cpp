#include "dravo_com.h"

#include <QTimer>
#include <algorithm>

#include "custom_tabwidget.h"
#include "delay.h"
#include "qmsg_status_view_ui.h"
#include "script_send_item.h"
#include "send_bytes.h"
#include "table_view_ui.h"
#include "ui_dravo_com.h"
#include "uart_msg_view.h"

DRAVO_COM::DRAVO_COM(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::DRAVO_COM),
      m_rawView(new Uart_MSG_View),
      m_packetTable(new Table_view_ui),
      m_statistics(new QMSGStatusViewUI),
      m_sendBar(new Script_Send_Item(0, nullptr, Script_Send_Item::Mode::SendBar)),
      m_flushTimer(new QTimer(this)) {
  ui->setupUi(this);
  connect(ui->tabWidget, &CustomTabwidget::moveAnthoerView, this, &DRAVO_COM::moveToOtherView);
  ui->pageLayout->setStretch(0, 1);
  ui->pageLayout->addWidget(m_sendBar, 0);
  connect(m_rawView, &Uart_MSG_View::writeChanged, this, &DRAVO_COM::writeChanged);
  connect(m_sendBar, &Script_Send_Item::sendData, this, &DRAVO_COM::sendItem);
  ui->tabWidget->addTab(m_rawView, tr("Com Tool"));
  ui->tabWidget->addTab(m_packetTable, tr("Protocol Package"));
  ui->tabWidget->addTab(m_statistics, tr("Message Statistics"));
  m_flushTimer->setInterval(kRowFlushMs);
  connect(m_flushTimer, &QTimer::timeout, this, &DRAVO_COM::flushRows);
  m_flushTimer->start();
}

DRAVO_COM::~DRAVO_COM() { delete ui; }

void DRAVO_COM::setMonospaceFont(bool on) { m_rawView->setMonospaceFont(on); }

void DRAVO_COM::appendDatas(const DataStruct& data) { m_rawView->appendDatas({data}); }

void DRAVO_COM::appendDatas(const QList<DataStruct>& datas) { m_rawView->appendDatas(datas); }

void DRAVO_COM::setRowRelease(const PacketRowRelease& release) {
  m_release = release;
  m_packetTable->setRowRelease(release);
}

void DRAVO_COM::insertRows(const QVector<table_view_s>& rows) {
  if (rows.isEmpty()) return;
  m_pendingBatches.push_back(rows);  // shared, not copied
  m_pendingRows += rows.size();
  for (const table_view_s& row : rows) m_statistics->addPacket(statisticsEntry(row, m_clock.now()));
  dropOldBatches();
}

void DRAVO_COM::dropOldBatches() {
  while (m_pendingRows - m_pendingBatches.front().size() >= Table_view_ui::kMaxRows) {
    const int dropped = m_pendingBatches.front().size();
    m_pendingRows -= dropped;
    m_rowDrops.drop(static_cast<quint64>(dropped));
    release(std::move(m_pendingBatches.front()));
    m_pendingBatches.pop_front();
  }
}

void DRAVO_COM::release(QVector<table_view_s>&& rows) {
  if (m_release) m_release(std::move(rows));
}

void DRAVO_COM::clearAll() {
  m_packetTable->clearAll();
  m_rawView->clear();
  m_statistics->clearAll();
}

void DRAVO_COM::sendItem(DataItem* item) {
  const QByteArray bytes = buildSendBytes(*item);
  const int wait = item->Delay;
  if (!bytes.isEmpty()) emit writeChanged(bytes);
  delay(wait);
}

void DRAVO_COM::moveToOtherView(CustomTabwidget* tabs) {
  if (tabs->count() < 2) return;
  auto* other = new CustomTabwidget;
  connect(other, &CustomTabwidget::moveAnthoerView, this, &DRAVO_COM::moveToOtherView);
  const int current = tabs->currentIndex();
  other->takeTab(tabs, current, -1);
  ui->splitter->addWidget(other);
}

void DRAVO_COM::flushRows() {
  // The newest rows the table can hold: the front of the first batch gives way.
  const int skipped = std::max(0, m_pendingRows - Table_view_ui::kMaxRows);
  m_rowDrops.drop(static_cast<quint64>(skipped));
  QVector<table_view_s> batch;
  if (m_pendingBatches.size() == 1 && skipped == 0) {
    batch.swap(m_pendingBatches.front());
  } else {
    batch.reserve(m_pendingRows - skipped);
    int skip = skipped;
    for (QVector<table_view_s>& pending : m_pendingBatches) {
      for (auto row = pending.begin() + skip; row != pending.end(); ++row) batch.append(std::move(*row));
      skip = 0;
    }
  }
  for (QVector<table_view_s>& pending : m_pendingBatches) release(std::move(pending));
  m_pendingBatches.clear();
  m_pendingRows = 0;
  m_packetTable->insertRows(batch);
  release(std::move(batch));  // its room, and any row the table's filter left, serve the next rows
}

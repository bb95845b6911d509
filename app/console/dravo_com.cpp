#include "dravo_com.h"

#include <QTimer>

#include "table_view_ui.h"
#include "ui_dravo_com.h"
#include "uart_msg_view.h"

DRAVO_COM::DRAVO_COM(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::DRAVO_COM),
      m_rawView(new Uart_MSG_View),
      m_packetTable(new Table_view_ui),
      m_flushTimer(new QTimer(this)) {
  ui->setupUi(this);
  connect(m_rawView, &Uart_MSG_View::writeChanged, this, &DRAVO_COM::writeChanged);
  ui->tabWidget->addTab(m_rawView, tr("Com Tool"));
  ui->tabWidget->addTab(m_packetTable, tr("Protocol Package"));
  m_flushTimer->setInterval(kRowFlushMs);
  connect(m_flushTimer, &QTimer::timeout, this, &DRAVO_COM::flushRows);
  m_flushTimer->start();
}

DRAVO_COM::~DRAVO_COM() { delete ui; }

void DRAVO_COM::setMonospaceFont(bool on) { m_rawView->setMonospaceFont(on); }

void DRAVO_COM::appendDatas(const DataStruct& data) { m_rawView->appendDatas({data}); }

void DRAVO_COM::appendDatas(const QList<DataStruct>& datas) { m_rawView->appendDatas(datas); }

void DRAVO_COM::insertRows(const QVector<table_view_s>& rows) {
  if (m_pendingRows.isEmpty()) {
    m_pendingRows = rows;  // shared, not copied, until one of them changes
  } else {
    m_pendingRows += rows;
  }
  // The message statistics take each row here, at once, when the console has them.
  // Trimmed once twice the table's rows wait, so that a flood costs one trim per table's worth of rows.
  if (m_pendingRows.size() > 2 * Table_view_ui::kMaxRows) boundPendingRows(Table_view_ui::kMaxRows);
}

void DRAVO_COM::clearAll() {
  m_packetTable->clearAll();
  m_rawView->clear();
}

void DRAVO_COM::flushRows() {
  boundPendingRows(Table_view_ui::kMaxRows);
  QVector<table_view_s> batch = std::move(m_pendingRows);
  m_pendingRows.clear();
  m_packetTable->insertRows(batch);
}

void DRAVO_COM::boundPendingRows(int limit) {
  const int excess = m_pendingRows.size() - limit;
  if (excess <= 0) return;
  m_pendingRows.erase(m_pendingRows.begin(), m_pendingRows.begin() + excess);
  m_rowDrops.drop(static_cast<quint64>(excess));
}

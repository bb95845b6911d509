#include "dravo_com.h"

#include "ui_dravo_com.h"
#include "uart_msg_view.h"

DRAVO_COM::DRAVO_COM(QWidget* parent) : QWidget(parent), ui(new Ui::DRAVO_COM), m_rawView(new Uart_MSG_View) {
  ui->setupUi(this);
  connect(m_rawView, &Uart_MSG_View::writeChanged, this, &DRAVO_COM::writeChanged);
  ui->tabWidget->addTab(m_rawView, tr("Com Tool"));
}

DRAVO_COM::~DRAVO_COM() { delete ui; }

void DRAVO_COM::setMonospaceFont(bool on) { m_rawView->setMonospaceFont(on); }

void DRAVO_COM::appendDatas(const DataStruct& data) { m_rawView->appendDatas({data}); }

void DRAVO_COM::appendDatas(const QList<DataStruct>& datas) { m_rawView->appendDatas(datas); }

void DRAVO_COM::clearAll() { m_rawView->clear(); }

#include "qmsg_status_view_ui.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QTimerEvent>
#include <QTreeView>

#include "dv_spliter.h"
#include "icon_on_first_use.h"
#include "message_detail_pane.h"
#include "protocol_key_text.h"

QMSGStatusViewUI::QMSGStatusViewUI(QWidget* parent)
    : QWidget(parent),
      m_model(new QMsgStatisticsModel(this)),
      m_splitter(new DV_Spliter(Qt::Horizontal, iconOnFirstUse(QLatin1String(kChevronLeftIcon)),
                                iconOnFirstUse(QLatin1String(kChevronRightIcon)))),
      m_tree(new QTreeView),
      m_detailPane(new MessageDetailPane),
      m_contextMenu(new QMenu(this)) {
  m_tree->setModel(m_model);
  m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
  m_tree->setRootIsDecorated(false);
  m_tree->header()->setFixedHeight(kHeaderHeight);
  m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);

  m_splitter->addWidget(m_tree);
  m_splitter->addWidget(m_detailPane);
  m_splitter->setStretchFactor(0, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_splitter);
  m_splitter->setHandlePosition(-1);

  m_contextMenu->addAction(tr("Copy All"), this, &QMSGStatusViewUI::copyAll);
  // The detail text keeps its own menu.
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this] { m_contextMenu->popup(QCursor::pos()); });
  connect(m_tree, &QAbstractItemView::clicked, this, &QMSGStatusViewUI::showDetail);
  m_refreshTimer = startTimer(kRefreshMs);
}

QMSGStatusViewUI::~QMSGStatusViewUI() = default;

void QMSGStatusViewUI::addPacket(const MsgStatisticsItem& packet) { m_model->addPacket(packet); }

void QMSGStatusViewUI::clearAll() { m_model->clearAll(); }

void QMSGStatusViewUI::showDetail() {
  const QModelIndex current = m_tree->currentIndex();
  if (!current.isValid()) return;
  const MsgStatisticsItem& row = m_model->row(current.row());
  m_detailPane->showFrame(row.protocol, row.data,
                          {QStringLiteral("Index: ") + QString::number(row.index),
                           QStringLiteral("Time: ") + MessageDetailPane::timeText(row.time),
                           QStringLiteral("Protocol: ") + protocolKeyText(row.protocol),
                           QStringLiteral("Size: ") + QString::number(row.data.size()),
                           QStringLiteral("HEX Data: ") + QString::fromLatin1(row.data.toHex().toUpper()),
                           QStringLiteral("ASCII Data: ") + QString::fromLatin1(row.data)});
}

void QMSGStatusViewUI::copyAll() {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(m_model->copyAllText());
}

void QMSGStatusViewUI::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_refreshTimer) {
    QWidget::timerEvent(event);
    return;
  }
  m_model->refresh();
  showDetail();
}

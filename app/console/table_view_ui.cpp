#include "table_view_ui.h"

#include <QBoxLayout>
#include <QCursor>
#include <QHeaderView>
#include <QStackedWidget>
#include <QToolTip>

#include "base_table_view.h"
#include "dv_spliter.h"
#include "icon_on_first_use.h"
#include "message_detail_pane.h"
#include "protocol_key_text.h"
#include "table_view_model.h"

QString packetToolTipText(const QString& cellText) {
  return QStringLiteral("<span style=\"white-space:pre\">") + cellText.toHtmlEscaped() + QStringLiteral("</span>");
}

Table_view_ui::Table_view_ui(QWidget* parent)
    : QWidget(parent),
      m_splitter(new DV_Spliter(Qt::Horizontal, iconOnFirstUse(QLatin1String(kChevronLeftIcon)),
                                iconOnFirstUse(QLatin1String(kChevronRightIcon)))),
      m_table(new base_table_view),
      m_detailPane(new MessageDetailPane) {
  setAcceptDrops(true);
  m_splitter->addWidget(m_table);
  m_splitter->addWidget(m_detailPane);
  m_splitter->setStretchFactor(0, 1);
  // The detail pane starts closed; the user opens it on the handle.
  m_splitter->setHandlePosition(-1);

  using Column = Table_View_Model::coloum_name;
  QHeaderView* header = m_table->horizontalHeader();
  for (int column : {Column::Index, Column::Time, Column::Protocol, Column::Type, Column::Remark}) {
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  header->resizeSection(Column::ASCII, kAsciiColumnWidth);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_splitter);

  connect(m_table, &QAbstractItemView::clicked, this, &Table_view_ui::showDetail);
  connect(m_table, &QAbstractItemView::entered, this, &Table_view_ui::showToolTip);
}

Table_view_ui::~Table_view_ui() = default;

Table_View_Model* Table_view_ui::model() const { return m_table->tableModel(); }

QPlainTextEdit* Table_view_ui::detailText() const { return m_detailPane->detailText(); }

QTreeView* Table_view_ui::fieldTree() const { return m_detailPane->fieldTree(); }

void Table_view_ui::insertRows(QVector<table_view_s>& rows) {
  if (model()->rowCount() > kMaxRows) model()->clearAll();
  model()->insertRows(rows);
}

void Table_view_ui::clearAll() { model()->clearAll(); }

void Table_view_ui::setRowRelease(const PacketRowRelease& release) { model()->setRowRelease(release); }

void Table_view_ui::showDetail(const QModelIndex& index) {
  const table_view_s row = model()->table_data(index.row());
  m_detailPane->showFrame(row.Protocol, row.data,
                          {QStringLiteral("Index: ") + QString::number(row.Index),
                           QStringLiteral("Time: ") + MessageDetailPane::timeText(row.Time),
                           QStringLiteral("Protocol: ") + protocolKeyText(row.Protocol),
                           QStringLiteral("Size: ") + QString::number(row.Size),
                           QStringLiteral("HEX Data: ") + row.HEX,
                           QStringLiteral("ASCII Data: ") + QString::fromLatin1(row.data),
                           QStringLiteral("Remark: ") + row.Remark});
}

void Table_view_ui::showToolTip(const QModelIndex& index) {
  const auto* stack = qobject_cast<const QStackedWidget*>(parentWidget());
  if (stack == nullptr || stack->currentWidget() != this || !m_table->hasFocus()) return;
  QToolTip::showText(QCursor::pos(), packetToolTipText(index.data().toString()), m_table);
}

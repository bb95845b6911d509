#include "table_view_ui.h"

#include <QBoxLayout>
#include <QCursor>
#include <QHeaderView>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextCursor>
#include <QToolTip>
#include <QTreeView>

#include "base_table_view.h"
#include "dv_global.h"
#include "protocol_console_delegate.h"
#include "table_view_model.h"

namespace {
const QString kDetailTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ");
}  // namespace

QString packetToolTipText(const QString& cellText) {
  return QStringLiteral("<span style=\"white-space:pre\">") + cellText.toHtmlEscaped() + QStringLiteral("</span>");
}

Table_view_ui::Table_view_ui(QWidget* parent)
    : QWidget(parent),
      m_splitter(new QSplitter(Qt::Horizontal)),
      m_table(new base_table_view),
      m_detailSplitter(new QSplitter(Qt::Vertical)),
      m_fieldTree(new QTreeView),
      m_detailText(new QPlainTextEdit) {
  setAcceptDrops(true);
  m_fieldTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_fieldTree->header()->setSectionResizeMode(QHeaderView::Interactive);
  m_fieldTree->setItemDelegate(new Protocol_Console_Delegate(m_fieldTree));
  m_detailText->setReadOnly(true);
  m_detailSplitter->addWidget(m_fieldTree);
  m_detailSplitter->addWidget(m_detailText);

  m_splitter->addWidget(m_table);
  m_splitter->addWidget(m_detailSplitter);
  m_splitter->setStretchFactor(0, 1);
  // The detail pane starts closed; the user opens it on the handle.
  m_splitter->setSizes({1, 0});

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

void Table_view_ui::insertRows(QVector<table_view_s>& rows) {
  if (model()->rowCount() > kMaxRows) model()->clearAll();
  model()->insertRows(rows);
}

void Table_view_ui::clearAll() { model()->clearAll(); }

void Table_view_ui::showDetail(const QModelIndex& index) {
  const table_view_s row = model()->table_data(index.row());
  // The field tree, rebuilt from the row's bytes, joins the pane here with the tree model.
  const QString protocol =
      QString::fromLatin1(QMetaEnum::fromType<dv_global::Protocol>().valueToKey(row.Protocol));
  const QString lines[] = {
      QStringLiteral("Index: ") + QString::number(row.Index),
      QStringLiteral("Time: ") + row.Time.toString(kDetailTimeFormat),
      QStringLiteral("Protocol: ") + protocol,
      QStringLiteral("Size: ") + QString::number(row.Size),
      QStringLiteral("HEX Data: ") + row.HEX,
      QStringLiteral("ASCII Data: ") + QString::fromLatin1(row.data),
      QStringLiteral("Remark: ") + row.Remark,
  };
  m_detailText->clear();
  for (const QString& line : lines) {
    m_detailText->appendPlainText(line);
    m_detailText->appendPlainText(QString());
  }
  m_detailText->moveCursor(QTextCursor::Start);  // the details read from their first line
}

void Table_view_ui::showToolTip(const QModelIndex& index) {
  const auto* stack = qobject_cast<const QStackedWidget*>(parentWidget());
  if (stack == nullptr || stack->currentWidget() != this || !m_table->hasFocus()) return;
  QToolTip::showText(QCursor::pos(), packetToolTipText(index.data().toString()), m_table);
}

#include "message_detail_pane.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTreeView>

#include "pms_model.h"
#include "protocol_console_delegate.h"

MessageDetailPane::MessageDetailPane(QWidget* parent)
    : QSplitter(Qt::Vertical, parent),
      m_fieldTree(new QTreeView),
      m_detailText(new QPlainTextEdit),
      m_fieldModel(new PMSModel(this)) {
  m_fieldTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_fieldTree->header()->setSectionResizeMode(QHeaderView::Interactive);
  m_fieldTree->setModel(m_fieldModel);
  m_fieldTree->setItemDelegate(new Protocol_Console_Delegate(m_fieldTree));
  m_detailText->setReadOnly(true);
  addWidget(m_fieldTree);
  addWidget(m_detailText);
}

MessageDetailPane::~MessageDetailPane() = default;

QString MessageDetailPane::timeText(const QDateTime& time) {
  return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz "));
}

void MessageDetailPane::showFrame(int protocol, const QByteArray& frame, const QStringList& lines) {
  m_fieldModel->setRootItem(PMSModel::buildMessageTree(protocol, frame));
  m_detailText->clear();
  for (const QString& line : lines) {
    m_detailText->appendPlainText(line);
    m_detailText->appendPlainText(QString());
  }
  m_detailText->moveCursor(QTextCursor::Start);  // the details read from their first line
}

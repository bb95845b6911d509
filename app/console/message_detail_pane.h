// The detail pane of the packet table and of the message statistics: the field tree of one frame, rebuilt from
// its bytes, above the frame's details as text.
#pragma once

#include <QDateTime>
#include <QSplitter>
#include <QStringList>

class PMSModel;
class QPlainTextEdit;
class QTreeView;

class MessageDetailPane : public QSplitter {
  Q_OBJECT

 public:
  explicit MessageDetailPane(QWidget* parent = nullptr);
  ~MessageDetailPane() override;

  QTreeView* fieldTree() const { return m_fieldTree; }
  QPlainTextEdit* detailText() const { return m_detailText; }

  // "yyyy-MM-dd hh:mm:ss.zzz " with its trailing blank.
  static QString timeText(const QDateTime& time);

  // The tree of the frame of a dv_global::Protocol, and the lines, each followed by an empty line.
  void showFrame(int protocol, const QByteArray& frame, const QStringList& lines);

 private:
  QTreeView* m_fieldTree;
  QPlainTextEdit* m_detailText;
  PMSModel* m_fieldModel;
};

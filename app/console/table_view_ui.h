// The "Protocol Package" page: the packet table and, beside it behind the splitter's handle, the detail pane
// with the picked row's field tree above its text.
#pragma once

#include <QVector>
#include <QWidget>

#include "dv_spliter.h"
#include "table_view_s.h"

class MessageDetailPane;
class QModelIndex;
class QPlainTextEdit;
class QTreeView;
class base_table_view;
class Table_View_Model;

// The tool tip of a table cell: its text as characters, never as markup.
QString packetToolTipText(const QString& cellText);

class Table_view_ui : public QWidget {
  Q_OBJECT

 public:
  // Above this many rows the table starts again empty before the next batch.
  static constexpr int kMaxRows = 30000;
  static constexpr int kAsciiColumnWidth = 500;

  explicit Table_view_ui(QWidget* parent = nullptr);
  ~Table_view_ui() override;

  base_table_view* table() const { return m_table; }
  QPlainTextEdit* detailText() const;
  QTreeView* fieldTree() const;
  DV_Spliter* splitter() const { return m_splitter; }
  // Where the rows go that the table empties out.
  void setRowRelease(const PacketRowRelease& release);

 public slots:
  void insertRows(QVector<table_view_s>& rows);
  void clearAll();

 private:
  void showDetail(const QModelIndex& index);
  void showToolTip(const QModelIndex& index);
  Table_View_Model* model() const;

  DV_Spliter* m_splitter;
  base_table_view* m_table;
  MessageDetailPane* m_detailPane;
};

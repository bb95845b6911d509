// The packet table's view: whole-row selection, a floating search bar whose text filters arriving rows, a
// context menu with the actions and the visible columns, and auto scroll. Its settings (visible columns,
// auto scroll) are kept under "QConsole_protocol/out_param".
#pragma once

#include <QSettings>
#include <QTableView>

#include "protocol_param.h"

class QAction;
class QMenu;
class Search_Bar;
class Table_View_Model;

class base_table_view : public QTableView {
  Q_OBJECT

 public:
  explicit base_table_view(QWidget* parent = nullptr);
  ~base_table_view() override;

  Table_View_Model* tableModel() const { return m_model; }

 private:
  QAction* addViewAction(const QString& text, const QString& shortcut, const char* icon, bool checkable);
  void buildColumnMenu(QMenu* menu);
  void applyAutoScroll(bool on);
  void storeParam();

  QSettings m_settings;
  protocol_param m_param;
  bool m_autoScroll = true;
  Search_Bar* m_searchBar;
  Table_View_Model* m_model;
  QAction* m_autoScrollAction = nullptr;
  QMenu* m_contextMenu = nullptr;
};

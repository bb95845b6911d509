// The "Message Statistics" page: the statistics rows and, behind the splitter's handle, the detail pane of the
// picked row's latest frame. Rows are counted as the console hands packets over and redrawn once a second,
// together with the detail pane.
#pragma once

#include <QWidget>

#include "msg_statistics_model.h"

class DV_Spliter;
class MessageDetailPane;
class QMenu;
class QTreeView;

class QMSGStatusViewUI : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 1000;
  static constexpr int kHeaderHeight = 35;

  explicit QMSGStatusViewUI(QWidget* parent = nullptr);
  ~QMSGStatusViewUI() override;

  void addPacket(const MsgStatisticsItem& packet);
  // Fills the detail pane from the current row; nothing without one.
  void showDetail();

  QTreeView* statisticsTree() const { return m_tree; }
  MessageDetailPane* detailPane() const { return m_detailPane; }
  DV_Spliter* splitter() const { return m_splitter; }
  QMsgStatisticsModel* model() const { return m_model; }

 public slots:
  void clearAll();
  // Puts the header line and every row on the clipboard.
  void copyAll();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  QMsgStatisticsModel* m_model;
  DV_Spliter* m_splitter;
  QTreeView* m_tree;
  MessageDetailPane* m_detailPane;
  QMenu* m_contextMenu;
  int m_refreshTimer;
};

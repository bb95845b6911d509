// A two-pane splitter whose second pane is collapsed and reopened by a quick click on its handle (or a call),
// at the size it had when it was last open.
#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QSplitter>
#include <QSplitterHandle>

// The icons the console's panes give their splitters, pointing in the splitter's two directions.
inline const char kChevronLeftIcon[] = ":/images/heroicons/24/outline/chevron-double-left.svg";
inline const char kChevronRightIcon[] = ":/images/heroicons/24/outline/chevron-double-right.svg";
inline const char kChevronUpIcon[] = ":/images/heroicons/24/outline/chevron-double-up.svg";
inline const char kChevronDownIcon[] = ":/images/heroicons/24/outline/chevron-double-down.svg";

class Spliter_Handle : public QSplitterHandle {
  Q_OBJECT

 public:
  // A press and release within this time is a click, which toggles the pane.
  static constexpr int kClickMs = 200;

  Spliter_Handle(Qt::Orientation orientation, QSplitter* parent);
  ~Spliter_Handle() override;

 signals:
  void clickChanged();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect m_drawn;
  QElapsedTimer m_pressed;
};

class DV_Spliter : public QSplitter {
  Q_OBJECT

 public:
  // The handle's width, and the open size at or below which the second pane counts as closed.
  static constexpr int kHandleWidth = 21;

  // The two icons, pointing in the splitter's two directions, are kept for the callers' sake; the handle
  // draws a grip instead.
  DV_Spliter(Qt::Orientation orientation, const QIcon& first, const QIcon& second, QWidget* parent = nullptr);
  ~DV_Spliter() override;

  // -1 collapses the second pane.
  void setHandlePosition(int position);

 public slots:
  // Collapses an open second pane, or reopens it at its remembered size.
  void emitclick();
  // Shows the second pane at its remembered size, or hides it.
  void emitVisible(bool vs);

 protected:
  QSplitterHandle* createHandle() override;

 private:
  int length() const;
  // The remembered size, or the second pane's size hint when none is remembered.
  int reopenSize();

  int m_openSize = 0;
  int m_rememberedSize = 0;
  Spliter_Handle* m_handle = nullptr;
};

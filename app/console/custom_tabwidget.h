// The console's tab widgets: pages are dragged from one tab widget to another or reordered within a bar, and a
// tab dropped onto its own page area offers "Move to Other View", which opens the page in a new tab widget.
// Drag data names the source tab widget by its address as decimal text; a drop only accepts an address of a
// tab widget that is alive in this program, and a tab index that exists in it.
#pragma once

#include <QTabBar>
#include <QTabWidget>

class QMenu;
class QMimeData;

class CustomTabwidget : public QTabWidget {
  Q_OBJECT

 public:
  static const char kIndexFormat[];
  static const char kSourceFormat[];

  explicit CustomTabwidget(QWidget* parent = nullptr);
  ~CustomTabwidget() override;

  // The drag data of tab `index` of `bar`.
  static QMimeData* tabDragData(const QTabBar* bar, int index);
  // The live tab widget the drag data names, with the dragged index, which it holds; null otherwise.
  static CustomTabwidget* dragSource(const QMimeData* data, int* index);
  // Moves tab `index` of `source` to `position` here (appended for -1) with its text; a source left without
  // tabs goes once control is back in the event loop.
  void takeTab(CustomTabwidget* source, int index, int position);

 signals:
  void moveAnthoerView(CustomTabwidget* tabs);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QMenu* m_popup;
};

class SpliterTabBar : public QTabBar {
  Q_OBJECT

 public:
  explicit SpliterTabBar(QWidget* parent = nullptr);
  ~SpliterTabBar() override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QPoint m_dragStart;
};

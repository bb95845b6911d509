// The sub-window a view lives in. Until the sub-window is first shown it holds its view hidden: a hidden
// sub-window's layout still measures what it holds whenever it is asked for its minimum size, and measuring a
// view lays out every text in it. Most views stay closed for a whole session.
#pragma once

#include <QMdiSubWindow>
#include <QPointer>

class ViewSubWindow : public QMdiSubWindow {
  Q_OBJECT

 public:
  // Takes the view hidden; it is shown with the sub-window's first showing.
  void holdView(QWidget* view);
  void setVisible(bool visible) override;
  // None while the view is held: the area asks each sub-window for its size hint whenever it is measured.
  QSize sizeHint() const override;

 private:
  QPointer<QWidget> heldView;
};

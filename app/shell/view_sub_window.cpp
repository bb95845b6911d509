#include "view_sub_window.h"

void ViewSubWindow::holdView(QWidget* view) {
  view->hide();
  heldView = view;
  setWidget(view);
}

void ViewSubWindow::setVisible(bool visible) {
  if (visible && heldView != nullptr) {
    // Shown before the sub-window, so that the sub-window lays it out as it shows. Showing a view asks its
    // sub-window to show, which lands here again with nothing held.
    QWidget* view = heldView;
    heldView = nullptr;
    view->show();
  }
  QMdiSubWindow::setVisible(visible);
}

QSize ViewSubWindow::sizeHint() const { return heldView != nullptr ? QSize() : QMdiSubWindow::sizeHint(); }

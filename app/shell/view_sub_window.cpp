#include "view_sub_window.h"

#include <QDialog>

void ViewSubWindow::holdView(QWidget* view) {
  view->hide();
  heldView = view;
  setWidget(view);
  // A dialog that is done (Escape, OK, Cancel, its close) hides only itself: its frame goes with it.
  if (auto* dialog = qobject_cast<QDialog*>(view)) connect(dialog, &QDialog::finished, this, &QWidget::close);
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

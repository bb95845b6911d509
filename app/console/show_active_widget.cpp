#include "show_active_widget.h"

void ShowActiveWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  activateWindow();
}

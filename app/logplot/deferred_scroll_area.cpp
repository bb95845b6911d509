#include "deferred_scroll_area.h"

void DeferredScrollArea::setWidget(QWidget* content) {
  content->setParent(viewport());
  pendingContent = content;
}

void DeferredScrollArea::takeContent() {
  if (pendingContent == nullptr) return;
  QScrollArea::setWidget(pendingContent);
  pendingContent = nullptr;
}

void DeferredScrollArea::showEvent(QShowEvent* event) {
  takeContent();
  QScrollArea::showEvent(event);
}

#include "url_drag.h"

#include <QDragEnterEvent>
#include <QMimeData>

void acceptUrlDrag(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

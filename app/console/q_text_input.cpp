#include "q_text_input.h"

#include <QKeyEvent>
#include <QPointer>

bool checksumShown = true;

void QTextInput::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return) {
    // Sending may wait in a nested event loop, during which the row can be deleted.
    const QPointer<QTextInput> alive(this);
    emit EnterPressed();
    if (alive.isNull()) return;
  } else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
    checksumShown = false;
  }
  QComboBox::keyPressEvent(event);
}

// The data input of a command row: an editable combo box whose Return key asks to send first, and whose
// Backspace and Delete keys let the next edit remove a sentence's checksum with its '*'.
#pragma once

#include <QComboBox>

// Set by every live checksum update and cleared by Backspace or Delete in any data input: one flag for all
// rows, the send bar's and the scripts'.
extern bool checksumShown;

class QTextInput : public QComboBox {
  Q_OBJECT

 public:
  using QComboBox::QComboBox;

 signals:
  void EnterPressed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// A popup's contents that activate their window when shown, so that its editors receive the keyboard.
#pragma once

#include <QWidget>

class ShowActiveWidget : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

 protected:
  void showEvent(QShowEvent* event) override;
};

// A two-state switch drawn from one picture per state. A press flips it and says so; setChecked flips it
// silently, so that its owner can follow its own state without hearing itself.
#pragma once

#include <QString>
#include <QWidget>

class ImageSwitch : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool isChecked READ isChecked WRITE setChecked)
  Q_PROPERTY(ButtonStyle buttonStyle READ buttonStyle WRITE setButtonStyle)

 public:
  // Of a fixed type: a value outside the three is kept as it is given.
  enum ButtonStyle : int { ButtonStyle_1 = 0, ButtonStyle_2 = 1, ButtonStyle_3 = 2 };
  Q_ENUM(ButtonStyle)

  explicit ImageSwitch(QWidget* parent = nullptr);

  bool isChecked() const { return checked; }
  ButtonStyle buttonStyle() const { return style; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The picture the next paint draws.
  QString currentImage() const { return current; }

 signals:
  void statusChanged(bool isChecked);

 public slots:
  void setChecked(bool isChecked);
  void setButtonStyle(ImageSwitch::ButtonStyle buttonStyle);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool checked = false;
  ButtonStyle style = ButtonStyle_2;
  QString offImage;
  QString onImage;
  QString current;
};

// The scale bar over the deviation map: the grid step as a label and a bar one grid step long on screen.
#pragma once

#include <QString>
#include <QWidget>

// "5 mm", "50 cm", "10 m", "1 km": the unit by the size of the step, each boundary in the larger unit.
QString scaleBarLabel(double tickSize);

class Map_Scale : public QWidget {
  Q_OBJECT

 public:
  explicit Map_Scale(QWidget* parent = nullptr);

  double step() const { return tickSize; }
  double barPixels() const { return pixel; }

 public slots:
  void setTickSize(double tickSize, double pixel);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double tickSize = 0;  // metres; nothing is drawn before the first step arrives
  double pixel = 0;
};

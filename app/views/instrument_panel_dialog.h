// The dashboard: four round instruments side by side, drawn from the resource tree's vector images: ground
// speed in km/h, the same in knots, a two-pointer altimeter and a compass card turning about a fixed vehicle.
// Each prints its value under its hub. The shell feeds it; it sends nothing.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

#include "instrument_angles.h"

class QSvgRenderer;

namespace Ui {
class InstrumentPanelDialog;
}

class InstrumentPanelDialog : public QDialog {
  Q_OBJECT

 public:
  // The images, in the order the renderers are kept.
  enum Image {
    SpeedFace,
    SpeedHub,
    SpeedNeedle,
    AltitudeFace,
    AltitudeHub,
    LongPointer,
    ShortPointer,
    HeadingCard,
    Car,
    kImageCount
  };
  static QString imagePath(Image image);

  explicit InstrumentPanelDialog(QWidget* parent = nullptr);
  ~InstrumentPanelDialog() override;

  void setData(double speed, double altitude, double heading);
  void resetNeedles();

  const InstrumentAngles& angles() const { return needles; }
  // The value texts under the four hubs: km/h, knots, metres, degrees.
  QStringList valueTexts() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void loadImages();

  double speedKmh = 0;
  double altitudeMetres = 0;
  double headingDegrees = 0;
  InstrumentAngles needles;
  std::array<std::unique_ptr<QSvgRenderer>, kImageCount> renderers;  // read at the first paint; they never change
  Ui::InstrumentPanelDialog* ui;
};

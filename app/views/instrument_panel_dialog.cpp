#include "instrument_panel_dialog.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "ui_instrument_panel_dialog.h"

namespace {
constexpr int kSquare = 200;  // one instrument, in units
constexpr int kInstrumentX[] = {0, 210, 420, 630};
constexpr int kValuePoints = 14, kLabelPoints = 13;
constexpr int kValueWeight = 75, kLabelWeight = 50;
const char* const kFontFamily = "Microsoft YaHei UI";
const QColor kLabelColor(QStringLiteral("#9B9B9B"));
const QColor kSpeedValueColor(QStringLiteral("#161414"));
const QString kDegreeSign = QStringLiteral("\u00B0");
// Text places about the middle of an instrument's square, in units: how far below (+) or above (-) the middle
// a text sits, how far a label shifts left, and how much wider than the text its rectangle is.
constexpr int kSpeedValueDrop = 55, kAltitudeValueDrop = 45, kHeadingValueDrop = 40;
constexpr int kSpeedLabelDrop = -30, kAltitudeLabelDrop = -50, kAltitudeUnitDrop = -28;
constexpr int kLabelShift = 4;
constexpr int kTextPadding = 10, kKnotsLabelPadding = 12, kAltitudeLabelPadding = 17;

// A value with `decimals` fixed decimals; a value that is not a number shows nothing.
QString valueText(double value, int decimals) {
  return std::isfinite(value) ? QString::number(value, 'f', decimals) : QString();
}

QFont panelFont(int points, int weight) {
  QFont font(QString::fromLatin1(kFontFamily), points, weight);
  return font;
}

// The text centred in (x, y, width, height), all in units.
void drawCentred(QPainter& painter, int x, int y, int width, int height, const QString& text) {
  painter.drawText(QRect(x, y, width, height), Qt::AlignCenter, text);
}
}  // namespace

QString InstrumentPanelDialog::imagePath(Image image) {
  static const char* const kNames[kImageCount] = {
      "background.svg",           "center.svg",           "pointer.svg",       "dashboardAltitude.svg",
      "centerAltitude.svg",       "longPointerAltitude.svg", "shortPointerAltitude.svg", "backgroundHeading.svg",
      "carHeading.svg"};
  return QStringLiteral(":/images/InstrumentPanel/") + QString::fromLatin1(kNames[image]);
}

InstrumentPanelDialog::InstrumentPanelDialog(QWidget* parent) : QDialog(parent), ui(new Ui::InstrumentPanelDialog) {
  ui->setupUi(this);
}

InstrumentPanelDialog::~InstrumentPanelDialog() { delete ui; }

void InstrumentPanelDialog::setData(double speed, double altitude, double heading) {
  speedKmh = speed;
  altitudeMetres = altitude;
  headingDegrees = heading;
  needles = instrumentAngles(speed, altitude, heading);
  update();
}

void InstrumentPanelDialog::resetNeedles() {
  speedKmh = 0;
  altitudeMetres = 0;
  headingDegrees = 0;
  needles = InstrumentAngles();
  update();
}

QStringList InstrumentPanelDialog::valueTexts() const {
  const QString heading = valueText(headingDegrees, 1);
  return {valueText(speedKmh, 1), valueText(needles.speedKnots, 1), valueText(altitudeMetres, 0),
          heading.isEmpty() ? heading : heading + kDegreeSign};
}

void InstrumentPanelDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  update();
}

// Parsing the images is most of what making a dashboard costs: the program makes its dashboards at start and
// shows them only when asked, so the images are read when a dashboard is first drawn.
void InstrumentPanelDialog::loadImages() {
  if (renderers[0] != nullptr) return;
  for (int image = 0; image < kImageCount; ++image) {
    renderers[image] = std::make_unique<QSvgRenderer>(imagePath(static_cast<Image>(image)));
  }
}

void InstrumentPanelDialog::paintEvent(QPaintEvent*) {
  loadImages();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const double scale = std::min(width(), height()) / static_cast<double>(kSquare);
  painter.scale(scale, scale);
  const QFont valueFont = panelFont(kValuePoints, kValueWeight);
  const QFont labelFont = panelFont(kLabelPoints, kLabelWeight);
  const QPen defaultPen = painter.pen();

  const auto size = [this](Image image) { return renderers[image]->defaultSize(); };
  const auto face = [&](Image image, int x0) { renderers[image]->render(&painter, QRectF(x0, 0, kSquare, kSquare)); };
  const auto fixed = [&](Image image, int x0) {
    const QSize s = size(image);
    renderers[image]->render(&painter, QRectF(x0 + (kSquare - s.width()) / 2, (kSquare - s.height()) / 2,
                                              s.width(), s.height()));
  };
  // A rotating image about the instrument's pivot; `faceHeight` is the instrument's face height.
  const auto turned = [&](Image image, int x0, int angle, int faceHeight) {
    const QSize s = size(image);
    painter.save();
    painter.translate(x0 + kSquare / 2, kSquare / 2);
    painter.rotate(angle);
    renderers[image]->render(&painter, QRectF(-(s.width() / 2), faceHeight / 2 - s.height(), s.width(), s.height()));
    painter.restore();
  };
  // The value under a hub: rectangle ((200 - w) / 2 + dx, (t + 200) / 2 - t + dy, w + extra, t).
  const auto text = [&](const QFont& font, const QColor& color, const QString& value, int dx, int dy, int extra) {
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetrics metrics = painter.fontMetrics();
    const int w = metrics.horizontalAdvance(value), t = metrics.height();
    drawCentred(painter, (kSquare - w) / 2 + dx, (t + kSquare) / 2 - t + dy, w + extra, t, value);
  };
  const QColor plain = defaultPen.color();
  const QStringList values = valueTexts();

  // The km/h and the knots dial share the speed face and needle.
  const auto speedDial = [&](int x0, const QColor& valueColor, const QString& value, const QString& label,
                             int labelPadding, int angle) {
    face(SpeedFace, x0);
    fixed(SpeedHub, x0);
    text(valueFont, valueColor, value, x0, kSpeedValueDrop, kTextPadding);
    text(labelFont, kLabelColor, label, x0 - kLabelShift, kSpeedLabelDrop, labelPadding);
    turned(SpeedNeedle, x0, angle, size(SpeedFace).height());
  };
  speedDial(kInstrumentX[0], kSpeedValueColor, values[0], QStringLiteral("kph"), kTextPadding, needles.speedAngle);
  speedDial(kInstrumentX[1], plain, values[1], QStringLiteral("knots"), kKnotsLabelPadding, needles.knotsAngle);

  const int altitudeX = kInstrumentX[2];
  face(AltitudeFace, altitudeX);
  fixed(AltitudeHub, altitudeX);
  text(valueFont, plain, values[2], altitudeX, kAltitudeValueDrop, kTextPadding);
  // Both labels share the place and width of "Altitude".
  painter.setFont(labelFont);
  painter.setPen(kLabelColor);
  const QString altitudeLabel = QStringLiteral("Altitude");
  const QFontMetrics labelMetrics = painter.fontMetrics();
  const int w = labelMetrics.horizontalAdvance(altitudeLabel), t = labelMetrics.height();
  const int labelX = (kSquare - w) / 2 + altitudeX - kLabelShift;
  drawCentred(painter, labelX, (t + kSquare) / 2 - t + kAltitudeLabelDrop, w + kAltitudeLabelPadding, t, altitudeLabel);
  drawCentred(painter, labelX, (t + kSquare) / 2 - t + kAltitudeUnitDrop, w + kAltitudeLabelPadding, t,
              QStringLiteral("x1000m"));
  turned(LongPointer, altitudeX, needles.longPointerAngle, size(AltitudeFace).height());
  turned(ShortPointer, altitudeX, needles.shortPointerAngle, size(AltitudeFace).height());

  const int headingX = kInstrumentX[3];
  fixed(Car, headingX);
  text(valueFont, plain, values[3], headingX, kHeadingValueDrop, kTextPadding);
  turned(HeadingCard, headingX, needles.headingAngle, size(AltitudeFace).height());
}

#include "image_switch.h"

#include <QPainter>
#include <QPixmap>

namespace {

struct StyleLook {
  const char* off;
  const char* on;
  QSize size;
};

const StyleLook kLooks[] = {
    {":/images/imageswitch/btncheckoff1.png", ":/images/imageswitch/btncheckon1.png", {87, 28}},
    {":/images/imageswitch/btncheckoff2.png", ":/images/imageswitch/btncheckon2.png", {87, 28}},
    {":/images/imageswitch/btncheckoff3.png", ":/images/imageswitch/btncheckon3.png", {96, 38}},
};
constexpr int kLookCount = sizeof kLooks / sizeof kLooks[0];
const QSize kHintSize(87, 28);

}  // namespace

ImageSwitch::ImageSwitch(QWidget* parent)
    : QWidget(parent),
      offImage(QString::fromLatin1(kLooks[ButtonStyle_2].off)),
      onImage(QString::fromLatin1(kLooks[ButtonStyle_2].on)),
      current(offImage) {}

QSize ImageSwitch::sizeHint() const { return kHintSize; }

QSize ImageSwitch::minimumSizeHint() const { return kHintSize; }

void ImageSwitch::setChecked(bool isChecked) {
  if (isChecked == checked) return;
  checked = isChecked;
  current = checked ? onImage : offImage;
  update();
}

void ImageSwitch::setButtonStyle(ImageSwitch::ButtonStyle buttonStyle) {
  if (buttonStyle == style) return;
  style = buttonStyle;
  if (style >= 0 && style < kLookCount) {
    const StyleLook& look = kLooks[style];
    offImage = QString::fromLatin1(look.off);
    onImage = QString::fromLatin1(look.on);
    resize(look.size);
  }
  current = checked ? onImage : offImage;
  update();
  updateGeometry();
}

void ImageSwitch::mousePressEvent(QMouseEvent*) {
  current = checked ? offImage : onImage;
  checked = !checked;
  update();
  emit statusChanged(checked);
}

void ImageSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPixmap image = QPixmap(current).scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  const QPoint centre = rect().center();
  painter.drawPixmap(QPointF(centre.x() - image.width() / 2, centre.y() - image.height() / 2), image);
}

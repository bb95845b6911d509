// The switch: presses flip and announce, setChecked flips silently, styles change the look and the size.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "image_switch.h"
#include "screens.h"

namespace {

const QString kOff2 = QStringLiteral(":/images/imageswitch/btncheckoff2.png");
const QString kOn2 = QStringLiteral(":/images/imageswitch/btncheckon2.png");
const QString kOff3 = QStringLiteral(":/images/imageswitch/btncheckoff3.png");
const QString kOn3 = QStringLiteral(":/images/imageswitch/btncheckon3.png");

TEST(ImageSwitch, PressesFlipAndAnnounceTheNewState) {
  ImageSwitch button;
  QSignalSpy changes(&button, &ImageSwitch::statusChanged);
  QTest::mousePress(&button, Qt::LeftButton);
  EXPECT_TRUE(button.isChecked());
  EXPECT_EQ(button.currentImage(), kOn2);
  QTest::mousePress(&button, Qt::RightButton);
  ASSERT_EQ(changes.count(), 2);
  EXPECT_TRUE(changes[0][0].toBool());
  EXPECT_FALSE(changes[1][0].toBool());
  EXPECT_EQ(button.currentImage(), kOff2);
}

TEST(ImageSwitch, SetCheckedNeverAnnounces) {
  ImageSwitch button;
  QSignalSpy changes(&button, &ImageSwitch::statusChanged);
  button.setChecked(true);
  button.setChecked(true);
  EXPECT_TRUE(button.isChecked());
  EXPECT_EQ(button.currentImage(), kOn2);
  button.setChecked(false);
  EXPECT_EQ(button.currentImage(), kOff2);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_TRUE(button.property("isChecked").isValid());
}

TEST(ImageSwitch, StylesChangeImagesAndSize) {
  ImageSwitch button;
  button.resize(50, 50);
  button.setButtonStyle(ImageSwitch::ButtonStyle_2);  // the style it has: nothing changes
  EXPECT_EQ(button.size(), QSize(50, 50));
  button.setChecked(true);
  button.setButtonStyle(ImageSwitch::ButtonStyle_3);
  EXPECT_EQ(button.size(), QSize(96, 38));
  EXPECT_EQ(button.currentImage(), kOn3);
  button.setButtonStyle(ImageSwitch::ButtonStyle_1);
  EXPECT_EQ(button.size(), QSize(87, 28));
  // An unknown style is kept but changes neither the look nor the size.
  button.setButtonStyle(static_cast<ImageSwitch::ButtonStyle>(7));
  EXPECT_EQ(button.buttonStyle(), 7);
  EXPECT_EQ(button.currentImage(), QStringLiteral(":/images/imageswitch/btncheckon1.png"));
  EXPECT_EQ(button.size(), QSize(87, 28));
  EXPECT_EQ(button.sizeHint(), QSize(87, 28));
  EXPECT_EQ(button.minimumSizeHint(), QSize(87, 28));
}

// The large style held at the client's fixed size is scaled to 70 x 28 and drawn at (8, -1).
TEST(ImageSwitch, LargeStyleAtTheClientsSizeIsDrawnCentredAndScaled) {
  QWidget parent;
  QPalette magenta = parent.palette();
  magenta.setColor(QPalette::Window, QColor(0xFF, 0x00, 0xFF));
  parent.setPalette(magenta);
  parent.setAutoFillBackground(true);
  parent.resize(87, 28);
  auto* button = new ImageSwitch(&parent);
  button->setFixedSize(87, 28);
  button->setButtonStyle(ImageSwitch::ButtonStyle_3);
  EXPECT_EQ(button->size(), QSize(87, 28));
  parent.show();
  const QImage picture = parent.grab().toImage();
  const QRgb background = qRgb(0xFF, 0x00, 0xFF);
  EXPECT_EQ(picture.pixel(7, 14), background);
  EXPECT_NE(picture.pixel(8, 14), background);
  EXPECT_NE(picture.pixel(77, 14), background);
  EXPECT_EQ(picture.pixel(78, 14), background);
  // The image's last row falls on row 26; row 27 shows the parent.
  EXPECT_NE(picture.pixel(40, 26), background);
  EXPECT_EQ(picture.pixel(40, 27), background);
  EXPECT_TRUE(saveScreen(&parent, QStringLiteral("image_switch_large_style")));
}

}  // namespace

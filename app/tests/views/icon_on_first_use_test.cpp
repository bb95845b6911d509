#include "icon_on_first_use.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace {

constexpr int kSizes[] = {16, 24, 48};
constexpr QIcon::Mode kModes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected};

// A scalable SVG, a bitmap, and a file that is not there.
const char* const kFiles[] = {":/images/heroicons/24/outline/paper-airplane.svg",
                              ":/images/google/match_case_FILL0_wght400_GRAD0_opsz48.svg",
                              ":/images/skyMap_windows_background.png", ":/images/no-such-picture.svg"};

// An icon that reads its file late answers every question as the icon made from the file at once, before and
// after its first drawing.
TEST(IconOnFirstUse, AnswersAsTheIconOfTheFile) {
  for (const char* file : kFiles) {
    SCOPED_TRACE(file);
    const QString path = QString::fromLatin1(file);
    const QIcon eager(path);
    const QIcon late = iconOnFirstUse(path);
    EXPECT_EQ(late.isNull(), eager.isNull());
    for (QIcon::Mode mode : kModes) {
      for (int side : kSizes) {
        const QSize size(side, side);
        EXPECT_EQ(late.actualSize(size, mode), eager.actualSize(size, mode)) << side;
        EXPECT_EQ(late.pixmap(size, mode).toImage(), eager.pixmap(size, mode).toImage()) << side << " mode " << mode;
      }
    }
    EXPECT_EQ(late.isNull(), eager.isNull());
    EXPECT_EQ(late.availableSizes(), eager.availableSizes());
  }
}

}  // namespace

// The constellation boxes of the sky and signal views each show their own system's badge.
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>

#include "signal_level_main_window.h"
#include "sky_view_widget.h"

namespace {

constexpr int kBadgePixels = 24;

QImage badgePicture(const QIcon& icon) { return icon.pixmap(kBadgePixels, kBadgePixels).toImage(); }

TEST(ConstellationBoxes, EachBoxOfBothViewsShowsItsSystemsBadge) {
  const std::pair<const char*, const char*> badges[] = {
      {"checkBox_DspGPS", ":/images/DM_USA_Cycle.png"},        {"checkBox_DspBDS", ":/images/DM_China_Cycle.png"},
      {"checkBox_DspGLONASS", ":/images/DM_Russian_Cycle.png"}, {"checkBox_DspGALILEO", ":/images/DM_Europe_Cycle.png"},
      {"checkBox_DspQZSS", ":/images/DM_JAPAN_Cycle.png"},      {"checkBox_DspNAVIC", ":/images/DM_INDIAN_Cycle.png"},
      {"checkBox_DspSBAS", ":/images/DM_SBAS_Cycle.png"},
  };
  // Two of each view, as the program has: the second shares the first one's pictures.
  std::unique_ptr<QWidget> views[] = {std::make_unique<SkyViewWidget>(), std::make_unique<SkyViewWidget>(),
                                      std::make_unique<SignalLevelMainWindowClass>(),
                                      std::make_unique<SignalLevelMainWindowClass>()};
  for (const auto& view : views) {
    for (const auto& [box, badge] : badges) {
      const auto* shown = view->findChild<QCheckBox*>(QLatin1String(box));
      ASSERT_NE(shown, nullptr) << box;
      const QImage expected = badgePicture(QIcon(QLatin1String(badge)));
      ASSERT_FALSE(expected.isNull()) << badge;
      EXPECT_EQ(badgePicture(shown->icon()), expected) << view->metaObject()->className() << " " << box;
    }
  }
}

}  // namespace

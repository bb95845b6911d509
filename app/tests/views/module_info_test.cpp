#include "advanced_info.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "screens.h"
#include "wait_bound.h"

namespace {

TEST(ModuleInfo, ShowsTheModulesTextsAsCharacters) {
  AdvancedInfo info;
  info.resize(680, 270);
  info.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&info, dravo_test::kWaitMs));
  EXPECT_EQ(info.windowTitle(), "Module Infomation");
  auto* firmware = info.findChild<QLabel*>("label_FWInfo");
  auto* sub = info.findChild<QLabel*>("label_SUBV");
  EXPECT_TRUE(firmware->text().isEmpty());
  info.setVersionInfo({"HX4T <b>1.0.3</b> 2026-11-20", "S7 &amp; <img src=x>"});
  EXPECT_EQ(firmware->text(), "HX4T <b>1.0.3</b> 2026-11-20");
  EXPECT_EQ(sub->text(), "S7 &amp; <img src=x>");
  for (QLabel* label : {firmware, sub}) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
  }
  EXPECT_TRUE(saveScreen(&info, QStringLiteral("module-information")));
  info.setVersionInfo({});
  EXPECT_TRUE(firmware->text().isEmpty());
  EXPECT_TRUE(sub->text().isEmpty());
}

}  // namespace

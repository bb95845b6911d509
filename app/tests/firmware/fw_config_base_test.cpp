#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "checkable_header_view.h"
#include "fw_config_base.h"
#include "settings_folder.h"

namespace {

TEST(ChipsetPageBase, SettingsLiveInAGroupPerModel) {
  SettingsFolder settings(QStringLiteral("HX2T(BS)"), dv::module_Info(1));
  const QString key = QStringLiteral("MCU_Upgrade_firmwarePath");
  {
    QFWConfigBase page;
    EXPECT_FALSE(page.readSetting(key).isValid());
    EXPECT_EQ(page.readSetting(key).toString(), QString());
    page.writeSetting(key, QStringLiteral("/tmp/a.bin"));
    EXPECT_EQ(page.readSetting(key).toString(), "/tmp/a.bin");
  }
  EXPECT_EQ(settings.stored(QStringLiteral("flashtoolHX2T(BS)/MCU_Upgrade_firmwarePath")).toString(), "/tmp/a.bin");

  // Another model starts empty, and its value leaves the first model's alone.
  settings.setModel(QStringLiteral("HXEVB(00)"), dv::module_Info(99));
  QFWConfigBase other;
  EXPECT_EQ(other.readSetting(key).toString(), QString());
  other.writeSetting(key, QStringLiteral("/tmp/b.bin"));
  settings.setModel(QStringLiteral("HX2T(BS)"), dv::module_Info(1));
  EXPECT_EQ(other.readSetting(key).toString(), "/tmp/a.bin");
}

TEST(ChipsetPageBase, APageThatOverridesNothingPassesNoOptions) {
  SettingsFolder settings;
  QFWConfigBase page;
  EXPECT_TRUE(page.arguments(QFWConfigBase::AG3335, "M", "P", 115200).isEmpty());
  EXPECT_EQ(page.downloadMode(), QString());
  EXPECT_EQ(static_cast<int>(page.downloadRate()), -1);
}

TEST(CheckableHeader, ClicksOnTheFirstSectionInvertItsCheckBox) {
  QTableView table;
  QStandardItemModel model(2, 3);
  table.setModel(&model);
  auto* header = new QCheckableHeaderView(Qt::Horizontal, &table);
  table.setHorizontalHeader(header);
  // A page's own handler runs after the header's and reads the new state.
  QList<bool> seenByPage;
  QObject::connect(header, &QHeaderView::sectionClicked, [&](int) { seenByPage << header->getFirstCheckState(); });
  table.resize(600, 200);
  table.show();
  EXPECT_FALSE(header->getFirstCheckState());
  const auto click = [&](int section) {
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // one click each, never a double click
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                             header->height() / 2));
  };
  click(0);
  EXPECT_TRUE(header->getFirstCheckState());
  click(2);
  EXPECT_TRUE(header->getFirstCheckState());
  click(0);
  EXPECT_FALSE(header->getFirstCheckState());
  EXPECT_EQ(seenByPage, (QList<bool>{true, true, false}));

  header->setFirstCheckState(true);
  EXPECT_TRUE(header->getFirstCheckState());
  header->setFirstCheckState(true);
  EXPECT_TRUE(header->getFirstCheckState());
}

TEST(CheckableHeader, TheCheckBoxIsDrawnCheckedOrNot) {
  QTableView table;
  QStandardItemModel model(1, 2);
  table.setModel(&model);
  auto* header = new QCheckableHeaderView(Qt::Horizontal, &table);
  table.setHorizontalHeader(header);
  table.resize(200, 100);
  table.show();
  const QImage unchecked = header->grab().toImage().copy(0, 3, 20, 20);
  header->setFirstCheckState(true);
  const QImage checked = header->grab().toImage().copy(0, 3, 20, 20);
  EXPECT_NE(unchecked, checked);
}

TEST(MessageBox, ShowsTheTextAsAHeadingWithTranslatedButtonsAndReturnsTheChoice) {
  QString text, informative, title;
  QStringList labels;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    informative = box->informativeText();
    title = box->windowTitle();
    for (QAbstractButton* button : box->buttons()) labels << button->text();
    box->button(QMessageBox::Ok)->click();
  });
  QMessageBox::StandardButtons buttons = QMessageBox::Ok | QMessageBox::Cancel;
  const int result = showMessageBox("Model:X not suport Download or not exist!", "can not download!", "Warning!", buttons);
  EXPECT_EQ(result, 0x400);
  EXPECT_EQ(text, "<h3>Model:X not suport Download or not exist!</h3>");
  EXPECT_EQ(informative, "can not download!");
  EXPECT_EQ(title, "Warning!");
  labels.sort();
  EXPECT_EQ(labels, (QStringList{"Cancel", "Ok"}));
}

}  // namespace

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
#include "wait_bound.h"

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

// A table of three columns under the checkable header, shown.
class CheckableHeaderTest : public ::testing::Test {
 protected:
  CheckableHeaderTest() : model(2, 3), header(new QCheckableHeaderView(Qt::Horizontal, &table)) {
    table.setModel(&model);
    table.setHorizontalHeader(header);
    table.resize(600, 200);
    table.show();
  }

  void click(int section) {
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // one click each, never a double click
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                             header->height() / 2));
  }
  QImage checkBox() const { return header->grab().toImage().copy(0, 3, 20, 20); }

  QTableView table;
  QStandardItemModel model;
  QCheckableHeaderView* header;  // owned by the table
};

TEST_F(CheckableHeaderTest, ClicksOnTheFirstSectionInvertItsCheckBox) {
  // A page's own handler runs after the header's and reads the new state.
  QList<bool> seenByPage;
  QObject::connect(header, &QHeaderView::sectionClicked, [&](int) { seenByPage << header->getFirstCheckState(); });
  EXPECT_FALSE(header->getFirstCheckState());
  const QImage unchecked = checkBox();
  click(0);
  EXPECT_TRUE(header->getFirstCheckState());
  EXPECT_NE(checkBox(), unchecked);
  click(2);
  EXPECT_TRUE(header->getFirstCheckState());
  click(0);
  EXPECT_FALSE(header->getFirstCheckState());
  EXPECT_EQ(checkBox(), unchecked);
  EXPECT_EQ(seenByPage, (QList<bool>{true, true, false}));
}

TEST_F(CheckableHeaderTest, SettingTheStateItHasAlreadyPaintsNothing) {
  int paints = 0;
  struct PaintCounter : QObject {
    int& count;
    explicit PaintCounter(int& count) : count(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++count;
      return false;
    }
  } counter(paints);
  header->viewport()->installEventFilter(&counter);
  // The header as shown first, drawn before the count starts.
  ASSERT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, dravo_test::kWaitMs));
  paints = 0;
  header->setFirstCheckState(false);
  QTest::qWait(50);
  EXPECT_EQ(paints, 0);
  header->setFirstCheckState(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, dravo_test::kWaitMs));
  EXPECT_TRUE(header->getFirstCheckState());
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

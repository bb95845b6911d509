#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include "fw_config_hdcommon.h"
#include "modal_answer.h"
#include "screens.h"
#include "settings_folder.h"

namespace {

class HdCommonPageTest : public ::testing::Test {
 protected:
  static QLineEdit* pathEdit(QFWConfig_HDCommon& page) { return page.findChild<QLineEdit*>("lineEdit_firmware_path"); }
  static QAction* action(QFWConfig_HDCommon& page, const char* name) { return page.findChild<QAction*>(name); }

  SettingsFolder settings{QStringLiteral("HX13T(AA)"), dv::module_Info(55)};
};

TEST_F(HdCommonPageTest, ThePageOpensInUserModeWithTheUserPackage) {
  settings.store("flashtoolHX13T(AA)/user_firmwarePath", "/p/user.cyfm");
  settings.store("flashtoolHX13T(AA)/boot_firmwarePath", "/p/boot.cyfm");
  QFWConfig_HDCommon page;
  EXPECT_EQ(pathEdit(page)->text(), QString());  // the window loads the settings
  page.loadSettings();
  EXPECT_EQ(pathEdit(page)->text(), "/p/user.cyfm");
  EXPECT_TRUE(action(page, "actionUSER")->isChecked());
  EXPECT_EQ(page.downloadMode(), "user");
  EXPECT_EQ(page.downloadRate(), 460800u);
  EXPECT_EQ(action(page, "actionUSER")->shortcut(), QKeySequence("Ctrl+Q"));
  EXPECT_EQ(action(page, "actionBOOT")->shortcut(), QKeySequence("Ctrl+B"));
  page.resize(558, 94);
  EXPECT_TRUE(saveScreen(&page, "firmware_hdcommon_page"));
}

TEST_F(HdCommonPageTest, TheModeChoosesTheTypeAndTheKeyButNotThePath) {
  QFWConfig_HDCommon page;
  pathEdit(page)->setText("/p/fw.cyfm");
  const struct {
    const char* action;
    const char* mode;
  } cases[] = {{"actionBOOT", "boot"}, {"actionUSER", "user"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.mode);
    action(page, row.action)->trigger();
    EXPECT_EQ(pathEdit(page)->text(), "/p/fw.cyfm");
    EXPECT_EQ(page.arguments(QFWConfigBase::HD8140, "HX13TAA", "/dev/pts/3", 460800),
              (QStringList{"-m", "HX13TAA", "-f", "/p/fw.cyfm", "-b", "460800", "-t", row.mode, "-p", "/dev/pts/3"}));
    // Only the start of the flasher stores the path, under the mode it ran in.
    EXPECT_FALSE(settings.stored(QStringLiteral("flashtoolHX13T(AA)/%1_firmwarePath").arg(row.mode)).isValid());
    page.saveSettings();
    EXPECT_EQ(settings.stored(QStringLiteral("flashtoolHX13T(AA)/%1_firmwarePath").arg(row.mode)).toString(),
              "/p/fw.cyfm");
  }
  EXPECT_FALSE(action(page, "actionBOOT")->isChecked());
  pathEdit(page)->clear();
  EXPECT_EQ(page.arguments(QFWConfigBase::HD8140, "HX13TAA", "p", 9600).at(3), QString());
}

TEST_F(HdCommonPageTest, ACancelledBrowseChangesNothing) {
  QFWConfig_HDCommon page;
  pathEdit(page)->setText("/p/fw.cyfm");
  QString caption;
  ModalAnswer cancel(
      [&](QWidget* dialog) {
        caption = dialog->windowTitle();
        static_cast<QFileDialog*>(dialog)->reject();
      },
      "QFileDialog");
  page.findChild<QPushButton*>("pushButton")->click();
  EXPECT_EQ(cancel.answered, 1);
  EXPECT_EQ(caption, "Select File");
  EXPECT_EQ(pathEdit(page)->text(), "/p/fw.cyfm");
}

TEST_F(HdCommonPageTest, ARunDisablesBothModesThePathAndTheButton) {
  QFWConfig_HDCommon page;
  page.setConfigEnabled(false);
  EXPECT_FALSE(action(page, "actionBOOT")->isEnabled());
  EXPECT_FALSE(action(page, "actionUSER")->isEnabled());
  EXPECT_FALSE(pathEdit(page)->isEnabled());
  EXPECT_FALSE(page.findChild<QPushButton*>("pushButton")->isEnabled());
  page.setConfigEnabled(true);
  EXPECT_TRUE(action(page, "actionBOOT")->isEnabled());
  EXPECT_TRUE(pathEdit(page)->isEnabled());
}

}  // namespace

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "fw_config_gnssevb.h"
#include "screens.h"
#include "settings_folder.h"

namespace {

class EvaluationBoardPageTest : public ::testing::Test {
 protected:
  QString writeImage(const QString& name, const QByteArray& content) const { return settings.write(name, content); }
  static QLineEdit* edit(QFWConfig_GNSSEVB& page, const char* name) { return page.findChild<QLineEdit*>(name); }
  static QAction* action(QFWConfig_GNSSEVB& page, const char* name) { return page.findChild<QAction*>(name); }

  SettingsFolder settings;
};

TEST_F(EvaluationBoardPageTest, FirstUseChecksTheFirstRateAndShowsAnEmptyFile) {
  QFWConfig_GNSSEVB page;
  EXPECT_TRUE(action(page, "action115200")->isChecked());
  EXPECT_FALSE(action(page, "action460800")->isChecked());
  EXPECT_EQ(page.downloadRate(), 115200u);
  EXPECT_EQ(edit(page, "lineEdit_firmware_path")->text(), QString());
  EXPECT_EQ(edit(page, "lineEdit_fw_Size")->text(), "0");
  EXPECT_EQ(edit(page, "lineEdit_fw_CRC")->text(), QString());
  EXPECT_EQ(page.downloadMode(), "MCU_Upgrade");
}

TEST_F(EvaluationBoardPageTest, AStoredFileAndRateComeBackWithTheFilesSizeAndCrc) {
  const QString image = writeImage("stored.bin", "abcd");
  settings.store("flashtoolHXEVB(00)/MCU_Upgrade_firmwarePath", image);
  settings.store("flashtoolHXEVB(00)/MCU_Upgrade_downloadrate", "921600");
  QFWConfig_GNSSEVB page;
  EXPECT_TRUE(action(page, "action921600")->isChecked());
  EXPECT_EQ(page.downloadRate(), 921600u);
  EXPECT_EQ(edit(page, "lineEdit_firmware_path")->text(), image);
  EXPECT_EQ(edit(page, "lineEdit_fw_Size")->text(), "4");
}

TEST_F(EvaluationBoardPageTest, SizeAndCrcCoverTheLengthAndTheWholeImage) {
  const struct {
    QByteArray content;
    const char* size;
    const char* crc;
  } cases[] = {
      {"", "0", "2144DF1C"},
      {"abcde", "5", "EF3B7E99"},
  };
  QFWConfig_GNSSEVB page;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.size);
    EXPECT_TRUE(page.showFirmwareInfo(writeImage("image.bin", row.content)));
    EXPECT_EQ(edit(page, "lineEdit_fw_Size")->text(), row.size);
    EXPECT_EQ(edit(page, "lineEdit_fw_CRC")->text(), row.crc);
  }
  // A file that cannot be read leaves both as they were.
  EXPECT_FALSE(page.showFirmwareInfo(settings.folder.filePath("missing.bin")));
  EXPECT_EQ(edit(page, "lineEdit_fw_CRC")->text(), "EF3B7E99");
}

TEST_F(EvaluationBoardPageTest, ArgumentsAreTheFlashersItemsAndSaveTheChoiceFirst) {
  QFWConfig_GNSSEVB page;
  action(page, "action460800")->trigger();
  edit(page, "lineEdit_firmware_path")->setText("/tmp/fw dir/F.bin");  // typed: used unchanged, Size not updated
  EXPECT_EQ(page.arguments(QFWConfigBase::AG3352, "HXEVB00", "/dev/pts/7", 115200),
            (QStringList{"-p", "/dev/pts/7", "-b", "460800", "-m", "HXEVB00", "-f", "/tmp/fw dir/F.bin"}));
  EXPECT_EQ(edit(page, "lineEdit_fw_Size")->text(), "0");
  EXPECT_EQ(settings.stored("flashtoolHXEVB(00)/MCU_Upgrade_firmwarePath").toString(), "/tmp/fw dir/F.bin");
  EXPECT_EQ(settings.stored("flashtoolHXEVB(00)/MCU_Upgrade_downloadrate").toString(), "460800");
}

TEST_F(EvaluationBoardPageTest, TheOperationStaysChosenAndRunsDisableTheFileControls) {
  QFWConfig_GNSSEVB page;
  QAction* upgrade = action(page, "actionMCU_Upgrade");
  upgrade->trigger();
  EXPECT_TRUE(upgrade->isChecked());
  page.setConfigEnabled(false);
  EXPECT_FALSE(page.findChild<QMenuBar*>("menuBar")->isEnabled());
  EXPECT_FALSE(page.findChild<QPushButton*>("pushButton")->isEnabled());
  EXPECT_FALSE(edit(page, "lineEdit_firmware_path")->isEnabled());
  EXPECT_TRUE(upgrade->isEnabled());
  page.setConfigEnabled(true);
  EXPECT_TRUE(edit(page, "lineEdit_firmware_path")->isEnabled());
  page.resize(585, 182);
  EXPECT_TRUE(saveScreen(&page, "firmware_evaluation_board_page"));
}

}  // namespace

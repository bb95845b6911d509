#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>

#include "fw_config_teseo.h"
#include "modal_answer.h"
#include "screens.h"
#include "settings_folder.h"

namespace {

const char* const kAreaActions[] = {"action_MCU_Upgrade",    "action_GNSS_Upgrade",      "action_GNSS_Download",
                                    "action_Slave_Download", "action_Slave_MCU_Upgrade", "action_Slave_GNSS_Upgrade"};

class TeseoPageTest : public ::testing::Test {
 protected:
  std::unique_ptr<QFWConfig_Teseo> makePage(int id) {
    settings.setModel(QStringLiteral("HX8T(XX)"), dv::module_Info(id));
    if (id == 97) return std::make_unique<QFWConfig_ST9100>();
    if (id >= 79) return std::make_unique<QFWConfig_ST8100>();
    return std::make_unique<QFWConfig_ST8089>();
  }
  QString write(const QString& name, const QByteArray& content) const { return settings.write(name, content); }
  static QString text(QFWConfig_Teseo& page, const char* edit) { return page.findChild<QLineEdit*>(edit)->text(); }
  static QAction* action(QFWConfig_Teseo& page, const char* name) { return page.findChild<QAction*>(name); }
  static QStringList shownAreas(QFWConfig_Teseo& page) {
    QStringList shown;
    for (const char* name : kAreaActions) {
      if (action(page, name)->isVisible()) shown << name;
    }
    return shown;
  }
  static bool optionsShown(QFWConfig_Teseo& page) {
    return !page.findChild<QCheckBox*>("checkBox_recovery")->isHidden() &&
           !page.findChild<QLabel*>("label_opt")->isHidden();
  }

  SettingsFolder settings;
};

TEST_F(TeseoPageTest, EachPageOpensWithItsAreasOptionsAndTheFirstRate) {
  const struct {
    int id;
    const char* className;
    QSize size;
    QStringList areas;
    bool options;
    const char* mode;
  } cases[] = {
      {68, "QFWConfig_ST8089", {629, 525}, {"action_GNSS_Upgrade"}, true, "gnss"},
      {91, "QFWConfig_ST8100", {537, 528}, {"action_GNSS_Upgrade"}, false, "gnss"},
      {88, "QFWConfig_ST8100", {537, 528}, {"action_MCU_Upgrade", "action_GNSS_Upgrade"}, true, "gnss"},
      {97, "QFWConfig_ST9100", {694, 521}, {"action_GNSS_Download"}, false, "gnss_boot"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.id);
    auto page = makePage(row.id);
    EXPECT_EQ(page->objectName(), row.className);
    EXPECT_STREQ(page->metaObject()->className(), row.className);
    EXPECT_EQ(page->size(), row.size);
    EXPECT_EQ(shownAreas(*page), row.areas);
    EXPECT_EQ(optionsShown(*page), row.options);
    EXPECT_TRUE(page->findChild<QCheckBox*>("checkBox_recovery")->isChecked());
    EXPECT_EQ(page->downloadMode(), row.mode);
    EXPECT_EQ(page->downloadRate(), 115200u);
    EXPECT_EQ(text(*page, "lineEdit_fw_Size"), "0");
    EXPECT_EQ(text(*page, "lineEdit_fw_CRC"), QString());
    QStringList rates;
    for (QAction* rate : page->findChild<QMenu*>("menuDownload_Baudrate")->actions()) rates << rate->text();
    EXPECT_EQ(rates, (QStringList{"57600", "115200", "230400", "460800", "921600"}));
    EXPECT_TRUE(saveScreen(page.get(), QStringLiteral("firmware_%1_page_%2").arg(row.className).arg(row.id)));
  }
  // The STA8089 page spells its actions with underscores on the button's tip and text.
  auto page = makePage(70);
  EXPECT_EQ(action(*page, "action_GNSS_Upgrade")->text(), "GNSS_Upgrade");
  EXPECT_EQ(action(*page, "action_GNSS_Upgrade")->iconText(), "GNSS Upgrade");
  EXPECT_EQ(makePage(97)->findChild<QAction*>("action_GNSS_Download")->toolTip(), "GNSS_Download");
}

TEST_F(TeseoPageTest, ArgumentsFollowThePageTheModuleTheAreaAndTheRecoveryBox) {
  const struct {
    const char* legend;
    int id;
    const char* area;  // picked before the start, if any
    bool recovery;
    QStringList mode;
    const char* baud;
  } cases[] = {
      {"ST8089 recovery", 68, nullptr, true, {"-t", "recovery"}, "9600"},
      {"ST8089 normal", 78, nullptr, false, {"-t", "normal"}, "9600"},
      {"ST8100 of the table", 91, nullptr, true, {"-t", "recovery"}, "9600"},
      {"ST8100 of the table, the hidden box unchecked", 79, nullptr, false, {"-t", "normal"}, "9600"},
      {"ST8100 area module", 88, nullptr, false, {"-c", "gnss"}, "9600"},
      {"ST8100 area module after MCU Upgrade", 88, "action_MCU_Upgrade", true, {"-c", "app"}, "9600"},
      {"ST9100", 97, nullptr, true, {}, "115200"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    auto page = makePage(row.id);
    page->findChild<QLineEdit*>("lineEdit_firmware_path")->setText("/fw/image.bin");
    page->findChild<QCheckBox*>("checkBox_recovery")->setChecked(row.recovery);
    if (row.area != nullptr) action(*page, row.area)->trigger();
    // The download rate is shown, never passed.
    page->findChild<QMenu*>("menuDownload_Baudrate")->actions().last()->trigger();
    EXPECT_EQ(page->downloadRate(), 921600u);
    EXPECT_EQ(page->arguments(0, "HX8TXX", "/dev/pts/7", 9600),
              QStringList({"-m", "HX8TXX", "-f", "/fw/image.bin", "-b", row.baud}) + row.mode +
                  QStringList({"-p", "/dev/pts/7"}));
    EXPECT_FALSE(settings.stored("flashtoolHX8T(XX)/gnss_firmwarePath").isValid());
  }
}

TEST_F(TeseoPageTest, ThePathIsKeptUnderTheAreaInUse) {
  auto page = makePage(88);
  page->findChild<QLineEdit*>("lineEdit_firmware_path")->setText("/fw/mcu.bin");
  action(*page, "action_MCU_Upgrade")->trigger();
  page->saveSettings();
  EXPECT_EQ(settings.stored("flashtoolHX8T(XX)/app_firmwarePath").toString(), "/fw/mcu.bin");
  settings.store("flashtoolHX8T(XX)/gnss_firmwarePath", "/fw/gnss.bin");
  settings.store("flashtoolHX8T(XX)/gnss_boot_firmwarePath", "/fw/boot.bin");
  const struct {
    int id;
    const char* path;
  } cases[] = {{88, "/fw/gnss.bin"}, {72, "/fw/gnss.bin"}, {97, "/fw/boot.bin"}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.id);
    page = makePage(row.id);
    page->loadSettings();
    EXPECT_EQ(text(*page, "lineEdit_firmware_path"), row.path);
    // A restored path is not read until it is chosen again.
    EXPECT_EQ(text(*page, "lineEdit_fw_Size"), "0");
    EXPECT_EQ(text(*page, "lineEdit_fw_CRC"), QString());
  }
}

TEST_F(TeseoPageTest, AChosenImageShowsItsSizeAndCrcOverTheWholeImage) {
  const struct {
    QByteArray content;
    const char* size;
    const char* crc;
  } cases[] = {{"", "0", "2144DF1C"}, {"abcde", "5", "EF3B7E99"}};
  auto page = makePage(75);
  for (const auto& row : cases) {
    SCOPED_TRACE(row.size);
    const QString path = write(QStringLiteral("image%1.bin").arg(row.size), row.content);
    EXPECT_TRUE(page->useFirmwareFile(path));
    EXPECT_EQ(text(*page, "lineEdit_firmware_path"), path);
    EXPECT_EQ(text(*page, "lineEdit_fw_Size"), row.size);
    EXPECT_EQ(text(*page, "lineEdit_fw_CRC"), row.crc);
  }
  // An image that cannot be read is taken, its figures are not.
  EXPECT_TRUE(page->useFirmwareFile(settings.folder.filePath("absent.bin")));
  EXPECT_EQ(text(*page, "lineEdit_firmware_path"), settings.folder.filePath("absent.bin"));
  EXPECT_EQ(text(*page, "lineEdit_fw_Size"), "5");
}

TEST_F(TeseoPageTest, TheFtmModelsTakeOnlyTheirOwnImages) {
  const struct {
    int id;
    const char* file;
    const char* refusal;  // the box's text, or none when the image is taken
  } cases[] = {
      {86, "fw_ftm.bin", "The firmware with the suffix FTM can be selected!"},
      {86, "fw_FTM.bin", nullptr},
      {86, "in_FTM/fw.bin", "The firmware with the suffix FTM can be selected!"},
      {85, "fw_FTM.bin", "The firmware with the suffix FTM cannot be selected!"},
      {85, "fw_ftm.bin", nullptr},
      {85, "in_FTM/fw.bin", nullptr},
      {84, "fw_FTM.bin", nullptr},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(row.id).arg(row.file).toStdString());
    auto page = makePage(row.id);
    page->findChild<QLineEdit*>("lineEdit_firmware_path")->setText("/before.bin");
    const QString path = write(row.file, "image");
    // The refusal: a critical box with its text plain and one OK button.
    QString title;
    QString boxText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    ModalAnswer answer([&](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        title = box->windowTitle();
        boxText = box->text();
        icon = box->icon();
        for (QAbstractButton* button : box->buttons()) buttons << box->standardButton(button);
        EXPECT_TRUE(saveScreen(box, QStringLiteral("firmware_st8100_ftm_refusal_%1").arg(row.id)));
      }
      modal->close();
    });
    EXPECT_EQ(page->useFirmwareFile(path), row.refusal == nullptr);
    if (row.refusal != nullptr) {
      EXPECT_EQ(answer.answered, 1);
      EXPECT_EQ(title, "Error");
      EXPECT_EQ(boxText, row.refusal);
      EXPECT_EQ(icon, QMessageBox::Critical);
      EXPECT_EQ(buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
      EXPECT_EQ(text(*page, "lineEdit_firmware_path"), "/before.bin");
      EXPECT_EQ(text(*page, "lineEdit_fw_Size"), "0");
    } else {
      EXPECT_EQ(answer.answered, 0);
      EXPECT_EQ(text(*page, "lineEdit_firmware_path"), path);
      EXPECT_EQ(text(*page, "lineEdit_fw_Size"), "5");
    }
  }
  // A typed or restored path is never checked.
  settings.store("flashtoolHX8T(XX)/gnss_firmwarePath", "/fw/fw_ftm.bin");
  auto page = makePage(86);
  page->loadSettings();
  EXPECT_EQ(page->arguments(0, "HX8TAJ-FTM", "p", 115200).at(3), "/fw/fw_ftm.bin");
}

TEST_F(TeseoPageTest, ARunDisablesOnlyThePathAndItsButton) {
  auto page = makePage(90);
  page->setConfigEnabled(false);
  EXPECT_FALSE(page->findChild<QLineEdit*>("lineEdit_firmware_path")->isEnabled());
  EXPECT_FALSE(page->findChild<QPushButton*>("pushButton")->isEnabled());
  EXPECT_TRUE(page->findChild<QCheckBox*>("checkBox_recovery")->isEnabled());
  EXPECT_TRUE(action(*page, "action_MCU_Upgrade")->isEnabled());
  page->setConfigEnabled(true);
  EXPECT_TRUE(page->findChild<QPushButton*>("pushButton")->isEnabled());
}

}  // namespace

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include "checkable_header_view.h"
#include "child_program.h"
#include "fw_config_ag3xxx.h"
#include "screens.h"
#include "settings_folder.h"

namespace {

const QByteArray kPackageList =
    "general:\n  platform: AG3352\nmain_region:\n  address_type: physical\n  rom_list:\n"
    "    - rom:\n      file: bootloader.bin\n      name: BootLoader\n      begin_address: 0x08000000\n"
    "    - rom:\n      file: gnss_firmware.bin\n      name: GnssFirmware\n      begin_address: 0x08013000\n"
    "    - rom:\n      file: gnss_config.bin\n      name: GnssConfig\n      begin_address: 0x081F0000\n";

class AgPageTest : public ::testing::Test {
 protected:
  void SetUp() override { dv::setChildProgramFolder("/opt/dravo2"); }
  void TearDown() override { dv::setChildProgramFolder({}); }

  QString write(const QString& name, const QByteArray& content) const { return settings.write(name, content); }
  // The package: its list and images of 256, 1000 and 0 bytes.
  QString writePackage() const {
    write("bootloader.bin", QByteArray(256, 'b'));
    write("gnss_firmware.bin", QByteArray(1000, 'f'));
    write("gnss_config.bin", QByteArray());
    return write("flash_download.cfg", kPackageList);
  }
  static QTableWidget* table(QFWConfig_AG3xxx& page) { return page.findChild<QTableWidget*>("tableWidget"); }
  static QCheckableHeaderView* header(QFWConfig_AG3xxx& page) {
    return static_cast<QCheckableHeaderView*>(table(page)->horizontalHeader());
  }
  static QStringList row(QFWConfig_AG3xxx& page, int index) {
    QStringList texts;
    for (int column = 1; column < table(page)->columnCount(); ++column) texts << table(page)->item(index, column)->text();
    return texts;
  }
  static QList<bool> checks(QFWConfig_AG3xxx& page) {
    QList<bool> states;
    for (int index = 0; index < table(page)->rowCount(); ++index) {
      states << (table(page)->item(index, 0)->checkState() == Qt::Checked);
    }
    return states;
  }
  static void clickBox(QFWConfig_AG3xxx& page, int index) {
    QTableWidgetItem* box = table(page)->item(index, 0);
    box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    emit table(page)->cellClicked(index, 0);
  }
  static QAction* action(QFWConfig_AG3xxx& page, const char* name) { return page.findChild<QAction*>(name); }
  static QLineEdit* pathEdit(QFWConfig_AG3xxx& page) { return page.findChild<QLineEdit*>("lineEdit_firmware_path_2"); }

  SettingsFolder settings{QStringLiteral("HX2T(BS)"), dv::module_Info(30)};
};

TEST_F(AgPageTest, FirstUseHasNoListNoRowsAndTheFastRate) {
  QFWConfig_AG3xxx page;
  EXPECT_EQ(pathEdit(page)->text(), QString());
  EXPECT_EQ(table(page)->rowCount(), 0);
  EXPECT_EQ(table(page)->columnCount(), 6);
  EXPECT_FALSE(header(page)->getFirstCheckState());
  EXPECT_TRUE(action(page, "action921600")->isChecked());
  EXPECT_EQ(page.downloadRate(), 921600u);
  EXPECT_EQ(page.downloadMode(), QString());
  EXPECT_TRUE(action(page, "actionDownload")->isChecked());
  action(page, "actionDownload")->trigger();
  EXPECT_TRUE(action(page, "actionDownload")->isChecked());
}

TEST_F(AgPageTest, TheStoredListIsReadIntoTheTable) {
  const QString list = writePackage();
  settings.store("flashtoolHX2T(BS)/_firmwarePath", list);
  QFWConfig_AG3xxx page;
  EXPECT_EQ(pathEdit(page)->text(), list);
  ASSERT_EQ(table(page)->rowCount(), 3);
  const QString folder = QDir(settings.folder.path()).absolutePath() + '/';
  EXPECT_EQ(row(page, 0), (QStringList{"BootLoader", "0x8000000", "0x8000100", "physical", folder + "bootloader.bin"}));
  EXPECT_EQ(row(page, 1),
            (QStringList{"GnssFirmware", "0x8013000", "0x80133e8", "physical", folder + "gnss_firmware.bin"}));
  EXPECT_EQ(row(page, 2), (QStringList{"GnssConfig", "0x81f0000", "0x81f0000", "physical", folder + "gnss_config.bin"}));
  EXPECT_EQ(checks(page), (QList<bool>{true, true, true}));
  EXPECT_TRUE(header(page)->getFirstCheckState());
  EXPECT_EQ(table(page)->horizontalHeaderItem(5)->text(), "File Path");
  page.resize(830, 539);
  EXPECT_TRUE(saveScreen(&page, "firmware_ag3xxx_page"));
}

// What the page lists from lists with faults: each row's name, begin and end address, and address type.
TEST_F(AgPageTest, ListsWithFaultsGiveTheRowsOfTheirCompleteEntries) {
  write("a.bin", QByteArray(256, 'a'));
  const struct {
    const char* legend;
    QByteArray text;
    QList<QStringList> rows;
  } cases[] = {
      {"no address type", "rom:\nfile: a.bin\nname: A\nbegin_address: 0x0800\n", {}},
      {"CR LF line ends", "address_type: physical\r\nrom:\r\nfile: a.bin\r\nname: A\r\nbegin_address: 0x0800\r\n",
       {{"A", "0x800", "0x900", "physical"}}},
      {"lines in the wrong order, then a good block",
       "address_type: t\nrom:\nfile: a.bin\nbegin_address: 0x10\nname: B\nrom:\nfile: a.bin\nname: A\nbegin_address: 10\n",
       {{"A", "0x10", "0x110", "t"}}},
      {"a block missing its name", "address_type: t\nrom:\nfile: a.bin\nbegin_address: 0x10\n", {}},
      {"the list ends inside a block", "address_type: t\nrom:\nfile: a.bin\nname: A\n", {}},
      {"colons in the name", "address_type: t\nrom:\nfile: a.bin\nname: A:1:2\nbegin_address: 0\n",
       {{"A12", "0x0", "0x100", "t"}}},
      {"an address that is not hexadecimal", "address_type: t\nrom:\nfile: a.bin\nname: A\nbegin_address: zz\n",
       {{"A", "0x0", "0x100", "t"}}},
      {"an address of 2^31", "address_type: t\nrom:\nfile: a.bin\nname: A\nbegin_address: 0x80000000\n",
       {{"A", "0x0", "0x100", "t"}}},
      {"a missing image", "address_type: t\nrom:\nfile: none.bin\nname: N\nbegin_address: 0x20\n",
       {{"N", "0x20", "0x20", "t"}}},
      {"file names outside the folder or not selectable by name",
       "address_type: t\nrom:\nfile: ../a.bin\nname: U\nbegin_address: 0\nrom:\nfile: sub/a.bin\nname: S\n"
       "begin_address: 0\nrom:\nfile: s\\a.bin\nname: W\nbegin_address: 0\nrom:\nfile: ..\nname: D\nbegin_address: 0\n"
       "rom:\nfile:\nname: E\nbegin_address: 0\nrom:\nfile: a:b.bin\nname: C\nbegin_address: 0\n"
       "rom:\nfile: a,b.bin\nname: K\nbegin_address: 0\nrom:\nfile: a.bin\nname: A\nbegin_address: 0\n",
       {{"A", "0x0", "0x100", "t"}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    const FlashDownloadConfig config = readFlashDownloadConfig(write("flash_download.cfg", row.text));
    QList<QStringList> rows;
    for (const FlashDownloadEntry& entry : config.entries) {
      const auto begin = static_cast<quint32>(entry.beginAddress);
      rows.append({entry.name, "0x" + QString::number(begin, 16),
                   "0x" + QString::number(begin + static_cast<quint32>(entry.data.size()), 16), config.addressType});
    }
    EXPECT_EQ(rows, row.rows);
  }
  EXPECT_TRUE(readFlashDownloadConfig(settings.folder.filePath("absent.cfg")).entries.isEmpty());
}

TEST_F(AgPageTest, AListWithoutEntriesKeepsTheRowsButThePathAndRateAreStored) {
  settings.store("flashtoolHX2T(BS)/_firmwarePath", writePackage());
  QFWConfig_AG3xxx page;
  const QString empty = write("empty.cfg", "address_type: t\n");
  pathEdit(page)->setText(empty);
  page.showConfig(page.readConfigFile(empty));
  EXPECT_EQ(table(page)->rowCount(), 3);
  action(page, "action115200")->trigger();
  page.saveSettings();
  EXPECT_EQ(settings.stored("flashtoolHX2T(BS)/_firmwarePath").toString(), empty);
  EXPECT_EQ(settings.stored("flashtoolHX2T(BS)/_downloadrate").toInt(), 115200);
}

TEST_F(AgPageTest, TheHeaderBoxAndTheRowBoxesFollowEachOther) {
  settings.store("flashtoolHX2T(BS)/_firmwarePath", writePackage());
  QFWConfig_AG3xxx page;
  clickBox(page, 1);  // mixed
  EXPECT_EQ(checks(page), (QList<bool>{true, false, true}));
  EXPECT_FALSE(header(page)->getFirstCheckState());
  clickBox(page, 1);  // the last unchecked row
  EXPECT_TRUE(header(page)->getFirstCheckState());
  emit header(page)->sectionClicked(0);  // none
  EXPECT_EQ(checks(page), (QList<bool>{false, false, false}));
  EXPECT_FALSE(header(page)->getFirstCheckState());
  emit header(page)->sectionClicked(3);  // another section changes nothing
  EXPECT_EQ(checks(page), (QList<bool>{false, false, false}));
  emit header(page)->sectionClicked(0);  // all
  EXPECT_EQ(checks(page), (QList<bool>{true, true, true}));
  EXPECT_TRUE(header(page)->getFirstCheckState());
}

TEST_F(AgPageTest, StoredRatesComeBackAndAnUnknownOneUnchecksBoth) {
  const struct {
    QVariant stored;
    bool fast;
    bool slow;
    unsigned rate;
  } cases[] = {{115200, false, true, 115200}, {921600, true, false, 921600}, {460800, false, false, 115200},
               {"fast", true, false, 921600}};
  for (const auto& row : cases) {
    SCOPED_TRACE(row.stored.toString().toStdString());
    settings.store("flashtoolHX2T(BS)/_downloadrate", row.stored);
    QFWConfig_AG3xxx page;
    EXPECT_EQ(action(page, "action921600")->isChecked(), row.fast);
    EXPECT_EQ(action(page, "action115200")->isChecked(), row.slow);
    EXPECT_EQ(page.downloadRate(), row.rate);
  }
}

TEST_F(AgPageTest, ArgumentsNameTheFolderListImagesAndDownloadAgentOfTheChipAndRate) {
  const QString list = writePackage();
  const QString folder = QDir(settings.folder.path()).absolutePath();
  const struct {
    int mode;
    const char* rate;
    QStringList rateItems;
    const char* agent;
  } cases[] = {
      {QFWConfigBase::AG3335, "115200", {"-b", "115200", "-l", "115200"}, "/opt/dravo2/firmware//dafile/115200/slave_da_UART.bin"},
      {QFWConfigBase::AG3335, "921600", {"-b", "115200", "-l", "921600"}, "/opt/dravo2/firmware/dafile/921600/slave_da_UART.bin"},
      {QFWConfigBase::AG3352, "115200", {"-b", "115200"}, "/opt/dravo2/firmware//dafile/115200/slave_da_115200.bin"},
      {QFWConfigBase::AG3352, "921600", {"-b", "921600"}, "/opt/dravo2/firmware/dafile/921600/slave_da_921600.bin"},
  };
  settings.store("flashtoolHX2T(BS)/_firmwarePath", list);
  QFWConfig_AG3xxx page;
  clickBox(page, 1);
  for (const auto& row : cases) {
    SCOPED_TRACE(row.agent);
    action(page, row.rate[0] == '1' ? "action115200" : "action921600")->trigger();
    const QStringList expected = QStringList{"-p", "/dev/pts/4", "-d", folder, "-g", "flash_download.cfg"} +
                                 row.rateItems +
                                 QStringList{"-m", "HX2TBS", "-f", "bootloader.bin,gnss_config.bin", "-s", row.agent};
    EXPECT_EQ(page.arguments(row.mode, "HX2TBS", "/dev/pts/4", 9600), expected);
    EXPECT_EQ(settings.stored("flashtoolHX2T(BS)/_downloadrate").toString(), row.rate);
  }
  // No row checked: "-f" with an empty argument.
  emit header(page)->sectionClicked(0);
  emit header(page)->sectionClicked(0);
  const QStringList items = page.arguments(QFWConfigBase::AG3352, "HX2TBS", "/dev/pts/4", 9600);
  ASSERT_EQ(items.indexOf("-f") + 1, items.indexOf("-s") - 1);
  EXPECT_EQ(items.at(items.indexOf("-f") + 1), QString());
  EXPECT_EQ(settings.stored("flashtoolHX2T(BS)/_firmwarePath").toString(), list);
}

TEST_F(AgPageTest, ARunDisablesTheListRateAndTable) {
  QFWConfig_AG3xxx page;
  page.setConfigEnabled(false);
  for (const char* name : {"label_2", "lineEdit_firmware_path_2", "pushButton_2", "tableWidget"}) {
    EXPECT_FALSE(page.findChild<QWidget*>(name)->isEnabled()) << name;
  }
  EXPECT_FALSE(page.findChild<QMenu*>("menuDownload_BandRates")->isEnabled());
  EXPECT_TRUE(action(page, "actionDownload")->isEnabled());
  page.setConfigEnabled(true);
  EXPECT_TRUE(page.findChild<QWidget*>("tableWidget")->isEnabled());
  EXPECT_TRUE(page.findChild<QMenu*>("menuDownload_BandRates")->isEnabled());
}

}  // namespace

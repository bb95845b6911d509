#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>

#include "checkable_header_view.h"
#include "fw_config_hd8120.h"
#include "hd_rom_list.h"
#include "screens.h"
#include "settings_folder.h"

namespace {

// A package's configuration file: the master image (type 2) with two roms, the first of them missing its
// "name:" line, then the slave image (type 4).
const QByteArray kPackageConfig =
    "version: 1\n"
    "image: 2\n"
    "rom_list:\n"
    "  - rom:\n    file: boot.cyfm\n    begin_address: 0x100\n"
    "  - rom:\n    file: master.cyfm\n    name: Master\n    begin_address: 0xabc\n"
    "image: 0x4\n"
    "rom_list:\n"
    "  - rom:\n    file: slave.cyfm\n    name: Slave:A\n    begin_address: 90000000\n";

class HdPageTest : public ::testing::Test {
 protected:
  QString write(const QString& name, const QByteArray& content) const { return settings.write(name, content); }
  QString writePackage() const {
    write("boot.cyfm", QByteArray(16, 'b'));
    write("master.cyfm", QByteArray(0x200, 'm'));
    write("slave.cyfm", QByteArray(3, 's'));
    return write("package.cfg", kPackageConfig);
  }
  QString folder() const { return QDir(settings.folder.path()).absolutePath(); }
  static QTableWidget* table(QFWConfig_HD8120& page) { return page.findChild<QTableWidget*>("tableWidget"); }
  static QStringList row(QFWConfig_HD8120& page, int index) {
    QStringList texts;
    for (int column = 1; column < table(page)->columnCount(); ++column) texts << table(page)->item(index, column)->text();
    return texts;
  }
  static void check(QFWConfig_HD8120& page, const QList<int>& rows) {
    for (int index = 0; index < table(page)->rowCount(); ++index) {
      table(page)->item(index, 0)->setCheckState(rows.contains(index) ? Qt::Checked : Qt::Unchecked);
      emit table(page)->cellClicked(index, 0);
    }
  }

  SettingsFolder settings{QStringLiteral("HX18T(AA)"), dv::module_Info(66)};
};

TEST_F(HdPageTest, FirstUseHasNoFileNoRowsAndTheFixedRate) {
  QFWConfig_HD8120 page;
  EXPECT_EQ(page.findChild<QLineEdit*>("lineEdit_firmware_path_2")->text(), QString());
  EXPECT_EQ(table(page)->rowCount(), 0);
  EXPECT_EQ(page.downloadMode(), QString());
  EXPECT_EQ(page.downloadRate(), 460800u);
  QAction* upgrade = page.findChild<QAction*>("actionUpgrade");
  upgrade->trigger();
  EXPECT_TRUE(upgrade->isChecked());
  EXPECT_EQ(page.arguments(QFWConfigBase::HD8120, "HX18TAA", "/dev/pts/2", 115200),
            (QStringList{"-p", "/dev/pts/2", "-b", "115200", "-m", "HX18TAA", "-t", ""}));
}

TEST_F(HdPageTest, TheStoredFileShowsBothImagesAndKeepsTheBlockAfterAShortOne) {
  const QString config = writePackage();
  settings.store("flashtoolHX18T(AA)/_firmwarePath", config);
  QFWConfig_HD8120 page;
  ASSERT_EQ(table(page)->rowCount(), 3);
  // The short block's "begin_address:" line stands where its name was looked for.
  EXPECT_EQ(row(page, 0), (QStringList{"", "0x0", "0x10", "0x2", folder() + "/boot.cyfm"}));
  EXPECT_EQ(row(page, 1), (QStringList{"Master", "0xABC", "0xCBC", "0x2", folder() + "/master.cyfm"}));
  EXPECT_EQ(row(page, 2), (QStringList{"Slave:A", "0x90000000", "0x90000003", "0x4", folder() + "/slave.cyfm"}));
  EXPECT_TRUE(static_cast<QCheckableHeaderView*>(table(page)->horizontalHeader())->getFirstCheckState());
  page.resize(830, 539);
  EXPECT_TRUE(saveScreen(&page, "firmware_hd8120_page"));
}

// What the reader makes of files with faults: each entry's type, name, begin address and image size.
TEST_F(HdPageTest, FilesWithFaultsGiveThePartsRows) {
  write("a.bin", QByteArray(8, 'a'));
  const struct {
    const char* legend;
    QByteArray text;
    QStringList entries;
  } cases[] = {
      {"no rom list after the image line", "image: 2\nrom:\nfile: a.bin\nname: A\nbegin_address: 1\n", {}},
      {"roms before any image line", "rom_list:\nrom:\nfile: a.bin\nname: A\nbegin_address: 1\n", {}},
      {"an image type that is no number", "image: zz\nrom_list:\nrom:\nfile: a.bin\nname: A\nbegin_address: 10\n",
       {"0 A 16 8"}},
      {"a block cut short by the next image line",
       "image: 2\nrom_list:\nrom:\nfile: a.bin\nimage: 4\nrom_list:\nrom:\nfile: a.bin\nname: B\nbegin_address: 2\n",
       {"2  0 8", "4 B 2 8"}},
      {"a block without its file, then a missing image",
       "image: 4\nrom_list:\nrom:\nname: A\nbegin_address: 3\nrom:\nfile: none.bin\nname: N\nbegin_address: 5\n",
       {"4  0 0", "4 N 5 0"}},
      {"CR LF line ends and a file that ends inside a block",
       "image: 2\r\nrom_list:\r\nrom:\r\nfile: a.bin\r\nname: A\r\n", {"2 A 0 8"}},
      {"an image line at the end", "image: 2\n", {}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.legend);
    QStringList entries;
    for (const HdRomEntry& entry : readHdRomList(write("case.cfg", row.text))) {
      entries << QStringLiteral("%1 %2 %3 %4").arg(entry.imageType).arg(entry.name).arg(entry.beginAddress).arg(entry.data.size());
    }
    EXPECT_EQ(entries, row.entries);
  }
  EXPECT_TRUE(readHdRomList(settings.folder.filePath("absent.cfg")).isEmpty());
  EXPECT_TRUE(readHdRomList(QString()).isEmpty());
}

TEST_F(HdPageTest, AFileWithoutImagesKeepsTheRows) {
  settings.store("flashtoolHX18T(AA)/_firmwarePath", writePackage());
  QFWConfig_HD8120 page;
  page.showConfig(page.readConfigFile(write("empty.cfg", "image: 2\n")));
  EXPECT_EQ(table(page)->rowCount(), 3);
}

// The checked rows decide which images go and how: rows 0 and 1 are masters, 2 is the slave, 3 of type 3.
TEST_F(HdPageTest, TheCheckedImageTypesChooseTheFilesAndTheDownloadType) {
  write("boot.cyfm", "b");
  write("master.cyfm", "m");
  write("slave.cyfm", "s");
  write("other.cyfm", "o");
  const QString config = write("package.cfg", QByteArray(kPackageConfig) +
                                                  "image: 3\nrom_list:\n  - rom:\n    file: other.cyfm\n    name: O\n"
                                                  "    begin_address: 0\n");
  settings.store("flashtoolHX18T(AA)/_firmwarePath", config);
  QFWConfig_HD8120 page;
  ASSERT_EQ(table(page)->rowCount(), 4);
  const QString boot = folder() + "/boot.cyfm";
  const QString master = folder() + "/master.cyfm";
  const QString slave = folder() + "/slave.cyfm";
  const struct {
    QList<int> checked;
    QStringList items;
  } cases[] = {
      {{0, 1, 2, 3}, {"-f", master, "-s", slave, "-t", "all_user"}},
      {{0, 2}, {"-f", boot, "-s", slave, "-t", "all_user"}},
      {{2}, {"-f", slave, "-t", "slave_user"}},
      {{1}, {"-f", master, "-t", "master_user"}},
      {{0, 1}, {"-f", master, "-t", "master_user"}},
      {{1, 3}, {"-f", master, "-t", "master_user"}},
      {{3}, {"-t", ""}},
      {{}, {"-t", ""}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>(row.checked.begin(), row.checked.end())));
    check(page, row.checked);
    EXPECT_EQ(page.arguments(QFWConfigBase::HD8120, "HX18TAA", "ttyUSB0", 460800),
              QStringList({"-p", "ttyUSB0", "-b", "460800", "-m", "HX18TAA"}) + row.items);
  }
  page.findChild<QLineEdit*>("lineEdit_firmware_path_2")->setText("other.cfg");
  page.arguments(QFWConfigBase::HD8120, "HX18TAA", "ttyUSB0", 460800);
  EXPECT_EQ(settings.stored("flashtoolHX18T(AA)/_firmwarePath").toString(), "other.cfg");
}

TEST_F(HdPageTest, ARunDisablesTheFileAndTable) {
  QFWConfig_HD8120 page;
  page.setConfigEnabled(false);
  for (const char* name : {"label_2", "lineEdit_firmware_path_2", "pushButton_2", "tableWidget"}) {
    EXPECT_FALSE(page.findChild<QWidget*>(name)->isEnabled()) << name;
  }
  page.setConfigEnabled(true);
  EXPECT_TRUE(page.findChild<QWidget*>("tableWidget")->isEnabled());
}

}  // namespace

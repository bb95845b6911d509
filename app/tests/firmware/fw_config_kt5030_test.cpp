#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "fw_config_kt5030.h"
#include "screens.h"
#include "settings_folder.h"

namespace {

constexpr int kDialogPollMs = 20;
constexpr int kDialogPolls = 500;  // 10 s

class KtPageTest : public ::testing::Test {
 protected:
  QString write(const QString& name, const QByteArray& content) const { return settings.write(name, content); }
  static QLineEdit* edit(QFWConfig_KT5030& page, const char* name) { return page.findChild<QLineEdit*>(name); }
  static QAction* action(QFWConfig_KT5030& page, const char* name) { return page.findChild<QAction*>(name); }
  static QPushButton* button(QFWConfig_KT5030& page, const char* name) { return page.findChild<QPushButton*>(name); }
  // Clicks a browse button; the dialog that opens gets `path` typed in and is accepted, or is cancelled.
  static void browse(QFWConfig_KT5030& page, const char* name, const QString& path) {
    // The dialog runs its own loop. A timer closes it, again at each tick while it is still there (a close that
    // lands before its loop has started does not end the loop), for a bounded number of ticks.
    QTimer poll;
    int rounds = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (++rounds > kDialogPolls) poll.stop();
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr) continue;
        if (auto* typed = dialog->findChild<QLineEdit*>("fileNameEdit"); typed != nullptr && !path.isEmpty()) {
          typed->setText(path);
        }
        QMetaObject::invokeMethod(dialog, path.isEmpty() ? "reject" : "accept");
      }
    });
    poll.start(kDialogPollMs);
    button(page, name)->click();
  }

  SettingsFolder settings{QStringLiteral("KT5030(A)"), dv::module_Info(102)};
};

TEST_F(KtPageTest, FirstUseShowsTheUpgradeWithAnEmptyFile) {
  QFWConfig_KT5030 page;
  page.loadSettings();
  EXPECT_TRUE(action(page, "actionUpgrade")->isChecked());
  EXPECT_FALSE(action(page, "actionDownload")->isChecked());
  EXPECT_EQ(page.findChild<QStackedWidget*>("stackedWidget")->currentIndex(), 1);
  EXPECT_EQ(page.downloadMode(), "UPG");
  EXPECT_EQ(page.downloadRate(), 460800u);
  EXPECT_EQ(edit(page, "lineEdit_upg_size")->text(), "0");
  EXPECT_EQ(edit(page, "lineEdit_upg_crc")->text(), QString());
  for (const char* name : {"lineEdit_loader_path", "lineEdit_fw_path_download", "lineEdit_fw_upg"}) {
    EXPECT_EQ(edit(page, name)->text(), QString()) << name;
  }
}

TEST_F(KtPageTest, BothOperationsGiveTheirListsAndStoreTheThreePaths) {
  QFWConfig_KT5030 page;
  edit(page, "lineEdit_loader_path")->setText("/pkg/loader.pkg");
  edit(page, "lineEdit_fw_path_download")->setText("/pkg/fw dl.pkg");
  edit(page, "lineEdit_fw_upg")->setText("");
  EXPECT_EQ(page.arguments(QFWConfigBase::AG3335, "KT5030A", "/dev/pts/9", 115200),
            (QStringList{"-p", "/dev/pts/9", "-b", "460800", "-m", "KT5030A", "-f", "", "-t", "UPG"}));
  action(page, "actionDownload")->trigger();
  EXPECT_EQ(page.findChild<QStackedWidget*>("stackedWidget")->currentIndex(), 0);
  EXPECT_EQ(page.downloadMode(), "DL");
  EXPECT_EQ(page.arguments(0, "KT5030A", "/dev/pts/9", 115200),
            (QStringList{"-p", "/dev/pts/9", "-m", "KT5030A", "-L", "/pkg/loader.pkg", "-f", "/pkg/fw dl.pkg", "-t", "DL"}));
  EXPECT_EQ(settings.stored("flashtoolKT5030(A)/DL_loaderPath").toString(), "/pkg/loader.pkg");
  EXPECT_EQ(settings.stored("flashtoolKT5030(A)/DL_firmwarePath").toString(), "/pkg/fw dl.pkg");
  EXPECT_EQ(settings.stored("flashtoolKT5030(A)/UPG_firmwarePath").toString(), QString());
  // The stored paths come back; the upgrade file's size and CRC with them.
  settings.store("flashtoolKT5030(A)/UPG_firmwarePath", write("up.pkg", "abcd"));
  QFWConfig_KT5030 again;
  again.loadSettings();
  EXPECT_EQ(edit(again, "lineEdit_loader_path")->text(), "/pkg/loader.pkg");
  EXPECT_EQ(edit(again, "lineEdit_fw_path_download")->text(), "/pkg/fw dl.pkg");
  EXPECT_EQ(edit(again, "lineEdit_upg_size")->text(), "4");
}

TEST_F(KtPageTest, SizeAndCrcCoverTheLengthAndTheWholeFirmware) {
  const struct {
    QByteArray content;
    const char* size;
    const char* crc;
  } cases[] = {{"", "0", "2144DF1C"}, {"abcde", "5", "EF3B7E99"}};
  QFWConfig_KT5030 page;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.size);
    EXPECT_TRUE(page.showFirmwareInfo(write("fw.pkg", row.content)));
    EXPECT_EQ(edit(page, "lineEdit_upg_size")->text(), row.size);
    EXPECT_EQ(edit(page, "lineEdit_upg_crc")->text(), row.crc);
  }
  EXPECT_FALSE(page.showFirmwareInfo(settings.folder.filePath("missing.pkg")));
  EXPECT_EQ(edit(page, "lineEdit_upg_size")->text(), "5");
  // A typed path is used as it stands and leaves Size and CRC alone.
  edit(page, "lineEdit_fw_upg")->setText(write("typed.pkg", "xyzw1234"));
  EXPECT_EQ(edit(page, "lineEdit_upg_crc")->text(), "EF3B7E99");
}

TEST_F(KtPageTest, BrowsingFillsTheFieldAndACancelChangesNothing) {
  QFWConfig_KT5030 page;
  const QString firmware = write("browsed.pkg", "abcde");
  browse(page, "pushButton_fw_upg", firmware);
  EXPECT_EQ(edit(page, "lineEdit_fw_upg")->text(), firmware);
  EXPECT_EQ(edit(page, "lineEdit_upg_crc")->text(), "EF3B7E99");
  browse(page, "pushButton_fw_upg", QString());
  EXPECT_EQ(edit(page, "lineEdit_fw_upg")->text(), firmware);
  action(page, "actionDownload")->trigger();
  const QString loader = write("loader.pkg", "L");
  browse(page, "pushButton_loader", loader);
  EXPECT_EQ(edit(page, "lineEdit_loader_path")->text(), loader);
  EXPECT_EQ(edit(page, "lineEdit_fw_path_download")->text(), QString());
}

TEST_F(KtPageTest, ARunDisablesTheControlsOfTheChosenOperation) {
  QFWConfig_KT5030 page;
  const QList<const char*> upgrade = {"label_fw_upg", "lineEdit_fw_upg", "lineEdit_upg_size", "lineEdit_upg_crc",
                                      "pushButton_fw_upg"};
  const QList<const char*> download = {"label_loader", "label_fw_download", "lineEdit_loader_path",
                                       "lineEdit_fw_path_download", "pushButton_loader", "pushButton_fw_download"};
  page.setConfigEnabled(false);
  for (const char* name : upgrade) EXPECT_FALSE(page.findChild<QWidget*>(name)->isEnabled()) << name;
  for (const char* name : download) EXPECT_TRUE(page.findChild<QWidget*>(name)->isEnabled()) << name;
  EXPECT_TRUE(page.findChild<QWidget*>("label_size")->isEnabled());
  EXPECT_FALSE(action(page, "actionDownload")->isEnabled());
  EXPECT_FALSE(action(page, "actionUpgrade")->isEnabled());
  page.setConfigEnabled(true);
  action(page, "actionDownload")->trigger();
  page.setConfigEnabled(false);
  for (const char* name : download) EXPECT_FALSE(page.findChild<QWidget*>(name)->isEnabled()) << name;
  page.setConfigEnabled(true);
  for (const char* name : upgrade + download) EXPECT_TRUE(page.findChild<QWidget*>(name)->isEnabled()) << name;
  page.resize(582, 183);
  EXPECT_TRUE(saveScreen(&page, "firmware_kt5030_page"));
}

}  // namespace

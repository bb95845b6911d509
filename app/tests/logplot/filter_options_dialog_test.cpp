// The satellite filter: every construction starts from -1 in the dialog and in the file; OK and Apply take
// the values, Cancel keeps the old ones; a file that cannot be written or holds text reads back as 0.
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "dv_global.h"
#include "filter_options_dialog.h"
#include "log_plot_fixture.h"

namespace {

class FilterOptionsTest : public ::testing::Test {
 protected:
  static QSpinBox* spin(FilterOptionsDialog& dialog, const char* name) {
    return dialog.findChild<QSpinBox*>(QString::fromLatin1(name));
  }
  static void press(FilterOptionsDialog& dialog, const char* name) {
    dialog.findChild<QPushButton*>(QString::fromLatin1(name))->click();
  }
  void enter(FilterOptionsDialog& dialog, int elevation, int cn0) {
    spin(dialog, "spinBox_Elevation")->setValue(elevation);
    spin(dialog, "spinBox_SNRCNo")->setValue(cn0);
  }
  QPair<QString, QString> stored() const {
    const QSettings file(FilterOptionsDialog::settingsPath(), QSettings::IniFormat);
    return {file.value("SatElev").toString(), file.value("SatCN0").toString()};
  }

  logplot_test::ConfigInFolder folder;
};

TEST_F(FilterOptionsTest, EveryRunStartsWithoutThresholds) {
  {
    QSettings file(FilterOptionsDialog::settingsPath(), QSettings::IniFormat);
    file.setValue("SatElev", "15");
    file.setValue("SatCN0", "30");
  }
  FilterOptionsDialog dialog;
  EXPECT_EQ(FilterOptionsDialog::settingsPath(), folder.filePath("FilterOptions.ini"));
  EXPECT_EQ(stored(), qMakePair(QString("-1"), QString("-1")));
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
  EXPECT_EQ(QFileInfo(FilterOptionsDialog::settingsPath()).permissions() & others, QFile::Permissions());
  EXPECT_EQ(dialog.minSatElev, -1);
  EXPECT_EQ(dialog.minSatCN0, -1);
  EXPECT_EQ(dialog.windowTitle(), "Filter Options");
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
  EXPECT_EQ(spin(dialog, "spinBox_Elevation")->maximum(), 90);
  EXPECT_EQ(spin(dialog, "spinBox_SNRCNo")->maximum(), 99);
}

// A file that holds no thresholds already is not written again: a write would drop the user's comment.
TEST_F(FilterOptionsTest, AFileWithoutThresholdsIsLeftAsItIs) {
  const QByteArray untouched = "; kept by hand\n[General]\nSatElev=-1\nSatCN0=-1\n";
  QFile file(FilterOptionsDialog::settingsPath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(untouched);
  file.close();
  FilterOptionsDialog dialog;
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), untouched);
  EXPECT_EQ(dialog.minSatElev, -1);
  EXPECT_EQ(spin(dialog, "spinBox_SNRCNo")->value(), -1);
}

TEST_F(FilterOptionsTest, OkAndApplyTakeTheValuesCancelKeepsThem) {
  FilterOptionsDialog dialog;
  dialog.show();
  enter(dialog, 15, 30);
  press(dialog, "pushButton_Apply");
  EXPECT_EQ(stored(), qMakePair(QString("15"), QString("30")));
  EXPECT_EQ(dialog.minSatElev, 15);
  EXPECT_EQ(dialog.minSatCN0, 30);
  EXPECT_TRUE(dialog.isVisible());

  enter(dialog, 20, 35);
  press(dialog, "pushButton_Cancel");
  EXPECT_EQ(stored(), qMakePair(QString("15"), QString("30")));
  EXPECT_EQ(dialog.minSatElev, 15);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(spin(dialog, "spinBox_Elevation")->value(), 20);  // shown again as entered

  press(dialog, "pushButton_OK");
  EXPECT_EQ(dialog.minSatElev, 20);
  EXPECT_EQ(dialog.minSatCN0, 35);
  EXPECT_EQ(stored(), qMakePair(QString("20"), QString("35")));
}

TEST_F(FilterOptionsTest, AFileThatCannotBeWrittenReadsBackAsZero) {
  // A folder in the file's place: nothing can be written or read there.
  ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("FilterOptions.ini"))));
  FilterOptionsDialog dialog;
  enter(dialog, 10, 25);
  press(dialog, "pushButton_OK");
  EXPECT_EQ(dialog.minSatElev, 10);
  EXPECT_EQ(dialog.minSatCN0, 25);
  EXPECT_EQ(spin(dialog, "spinBox_Elevation")->value(), 0);
  EXPECT_EQ(spin(dialog, "spinBox_SNRCNo")->value(), 0);
}

}  // namespace

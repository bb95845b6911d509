#include "preferences_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <memory>

#include "dv_global.h"
#include "screens.h"

namespace {

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousConfig = dv_global::instance()->configPath();
    dv_global::instance()->setConfigPath(folder.filePath("Config.ini"));
  }
  void TearDown() override {
    dialog.reset();
    dv_global::instance()->setConfigPath(previousConfig);
  }
  Preferences_Dialog& open() {
    dialog = std::make_unique<Preferences_Dialog>();
    return *dialog;
  }
  template <typename T>
  T* child(const char* name) const {
    return dialog->findChild<T*>(name);
  }
  QVariant stored(const QString& key) const {
    return QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).value(key);
  }
  void apply() { child<QDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Apply)->click(); }

  QTemporaryDir folder;
  QString previousConfig;
  std::unique_ptr<Preferences_Dialog> dialog;
};

TEST_F(PreferencesTest, ShowsTheDefaultsAndAppliesEveryKeyAsShown) {
  open();
  EXPECT_EQ(dialog->windowTitle(), "Preferences");
  EXPECT_EQ(child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
  for (const char* visible : {"checkBox_NMEA", "checkBox_RTCM", "checkBox_Other"}) {
    EXPECT_TRUE(child<QCheckBox>(visible)->isChecked()) << visible;
    EXPECT_FALSE(child<QCheckBox>(visible)->isHidden()) << visible;
  }
  for (const char* hidden : {"checkBox_MTK", "checkBox_CASIC", "checkBox_Broadcom", "checkBox_RBX", "checkBox_P1"}) {
    EXPECT_TRUE(child<QCheckBox>(hidden)->isHidden()) << hidden;
  }
  EXPECT_TRUE(child<QGroupBox>("groupBox_Size")->isChecked());
  EXPECT_FALSE(child<QGroupBox>("groupBox_Daily")->isChecked());
  EXPECT_EQ(child<QComboBox>("comboBox_LogSize")->currentText(), "2 GB");
  EXPECT_EQ(child<QTimeEdit>("timeEdit_Daily")->time(), QTime(1, 0));
  for (int page = 0; page < 3; ++page) {
    child<QListWidget>("listWidget")->setCurrentRow(page);
    saveScreen(dialog.get(), QStringLiteral("preferences_page_%1").arg(page));
  }

  // Edits, then Apply: each key holds what the dialog shows, the size text with its blanks.
  QSignalSpy mapApplied(dialog.get(), &Preferences_Dialog::applyMapSettings);
  QSignalSpy applied(dialog.get(), &Preferences_Dialog::applySettings);
  child<QLineEdit>("lineEdit_mapKey")->setText("abc123");
  child<QCheckBox>("checkBox_Other")->setChecked(false);  // and with it the hidden protocols
  child<QCheckBox>("checkBox_RTCM")->setChecked(false);
  child<QComboBox>("comboBox_LogSize")->setCurrentIndex(0);
  child<QGroupBox>("groupBox_Daily")->setChecked(true);
  emit child<QGroupBox>("groupBox_Daily")->clicked(true);  // as a click does
  child<QTimeEdit>("timeEdit_Daily")->setTime(QTime(23, 30));
  child<QCheckBox>("checkBox_addTimestamp")->setChecked(true);
  child<QCheckBox>("checkBox_SplitProtocol")->setChecked(true);
  apply();
  const std::pair<const char*, QVariant> expected[] = {
      {"TianDiMapKey", "abc123"}, {"Parse_NMEA", true},  {"Parse_RTCM", false},       {"Parse_Other", false},
      {"Parse_M", false},         {"Parse_C", false},    {"Parse_B", false},          {"Parse_V", false},
      {"LogType", false},         {"MAXLog", "100 MB  "}, {"AddTimestamp", true},     {"DistinguishProtocol", true}};
  for (const auto& [key, value] : expected) EXPECT_EQ(stored(key).toString(), value.toString()) << key;
  EXPECT_EQ(stored("DailyTime").toDateTime().time(), QTime(23, 30));
  EXPECT_FALSE(child<QGroupBox>("groupBox_Size")->isChecked());

  // The same key again is no new map key; every Apply is announced.
  apply();
  EXPECT_EQ(mapApplied.count(), 1);
  EXPECT_EQ(applied.count(), 2);

  // A new dialog shows what was stored, the size item with its blanks included.
  open();
  EXPECT_EQ(child<QComboBox>("comboBox_LogSize")->currentIndex(), 0);
  EXPECT_FALSE(child<QCheckBox>("checkBox_RTCM")->isChecked());
  EXPECT_TRUE(child<QGroupBox>("groupBox_Daily")->isChecked());
}

TEST_F(PreferencesTest, APageSwitchDiscardsEditsAndAnUnknownSizeLeavesTheChoice) {
  QSettings(dv_global::instance()->configPath(), QSettings::IniFormat).setValue("MAXLog", "100 MB");
  open();
  EXPECT_EQ(child<QComboBox>("comboBox_LogSize")->currentText(), "100 MB  ");  // the first item, untouched
  child<QCheckBox>("checkBox_NMEA")->setChecked(false);
  child<QListWidget>("listWidget")->setCurrentRow(2);
  EXPECT_TRUE(child<QCheckBox>("checkBox_NMEA")->isChecked());
  EXPECT_FALSE(stored("Parse_NMEA").isValid());
}

TEST_F(PreferencesTest, TheMapKeyTakesLettersAndDigitsUpToItsLengthOnly) {
  open();
  auto* key = child<QLineEdit>("lineEdit_mapKey");
  const std::pair<QString, bool> cases[] = {{"0aZ9", true},
                                            {QString(Preferences_Dialog::kMaxMapKeyLength, 'k'), true},
                                            {QString(Preferences_Dialog::kMaxMapKeyLength + 1, 'k'), false},
                                            {"ab<c", false},
                                            {"a\"b", false},
                                            {"a b", false}};
  for (const auto& [text, accepted] : cases) {
    QString input = text;
    int position = 0;
    EXPECT_EQ(key->validator()->validate(input, position) == QValidator::Acceptable, accepted) << text.toStdString();
  }
}

}  // namespace

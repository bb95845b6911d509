#include "imu_access_codes.h"
#include "imu_login_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "modal_answer.h"
#include "screens.h"
#include "settings_folder.h"
#include "wait_bound.h"

namespace {

TEST(ImuAccessCodes, OnlyTheExactCodesPass) {
  SettingsFolder settings;
  const struct {
    const char* typed;
    bool accepted;
  } cases[] = {{"tirpalsVKW", true}, {"TG42WN", true},    {"", false},          {" TG42WN", false},
               {"TG42WN ", false},   {"tg42wn", false},   {"TIRPALSVKW", false}, {"TG42W", false}};
  for (const auto& c : cases) EXPECT_EQ(isImuAccessCode(QString::fromLatin1(c.typed)), c.accepted) << c.typed;
}

TEST(ImuAccessCodes, TheSettingsDigestsReplaceTheDefaults) {
  SettingsFolder settings;
  settings.store(QLatin1String(kImuAccessDigestsKey),
                 QStringList{imuAccessDigest(QByteArray(16, '\x5a'), QStringLiteral("other")), QStringLiteral("junk")});
  EXPECT_TRUE(isImuAccessCode(QStringLiteral("other")));
  EXPECT_FALSE(isImuAccessCode(QStringLiteral("TG42WN")));
  EXPECT_FALSE(isImuAccessCode(QStringLiteral("junk")));
}

TEST(ImuLoginDialog, ACodeUnlocksSilentlyAWrongOneWarns) {
  SettingsFolder settings;
  IMULoginDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Validation Check");
  EXPECT_FALSE(dialog.testAttribute(Qt::WA_QuitOnClose));
  auto* field = dialog.findChild<QLineEdit*>("lineEdit");
  EXPECT_EQ(field->echoMode(), QLineEdit::Password);
  QSignalSpy accepted(&dialog, &IMULoginDialog::validationIMU);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, dravo_test::kWaitMs));
  EXPECT_TRUE(saveScreen(&dialog, QStringLiteral("imu-access-dialog")));

  field->setText(QStringLiteral("TG42WN"));
  dialog.findChild<QPushButton*>("pushButton")->click();
  EXPECT_EQ(accepted.count(), 1);
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_FALSE(dialog.isVisible());

  dialog.show();
  field->setText(QStringLiteral("tg42wn"));
  MessageBoxRecord box;
  ModalAnswer answer = box.answerNext();
  dialog.findChild<QPushButton*>("pushButton")->click();
  EXPECT_EQ(answer.answered, 1);
  EXPECT_EQ(box.title, "Warning");
  EXPECT_EQ(box.text, "Input validation error!");
  EXPECT_EQ(accepted.count(), 1);
  EXPECT_TRUE(field->text().isEmpty());
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace

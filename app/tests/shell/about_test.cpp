#include "about.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextCodec>

#include "child_program.h"
#include "lumo_base.h"
#include "message_record.h"
#include "screens.h"

namespace {

class AboutTest : public ::testing::Test {
 protected:
  void SetUp() override { dv::setChildProgramFolder(folder.path()); }
  void TearDown() override { dv::setChildProgramFolder({}); }

  // A stand-in program in the program folder that runs `script` with sh.
  void program(const QString& path, const QByteArray& script) {
    ASSERT_TRUE(QDir(folder.path()).mkpath(QFileInfo(path).path()));
    QFile file(folder.filePath(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + script);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  QString label(About& about, const char* name) { return about.findChild<QLabel*>(name)->text(); }

  QTemporaryDir folder;
};

TEST_F(AboutTest, ShowsTheChildProgramsTheLibraryAndTheBuild) {
  program("firmware/dravo_flash",
          "echo '[2024-12-09 16:06:08] dravo_flash V1.0.8 Dec  9 2024 16:06:08'\necho 'second line V2'\n");
  MessageRecord warnings;
  auto* about = new About;
  about->showVersions();
  const QString build = QLocale(QLocale::English).toString(About::buildDateTime(), "MMM dd yyyy HH:mm:ss");
  EXPECT_EQ(label(*about, "label_FW"), "dravo_flash Version: V1.0.8 Dec  9 2024 16:06:08");
  EXPECT_EQ(label(*about, "label_lumo"), QStringLiteral("LUMO Version: V%1 %2")
                                             .arg(QString::fromLatin1(LUMO_Get_Version_String()),
                                                  About::libraryBuildText(QString::fromLatin1(LUMO_Get_Compile_Time()))));
  // The caster is missing: only the blank and the build.
  EXPECT_EQ(label(*about, "label_Caster"), " " + build);
  EXPECT_TRUE(warnings.lines().contains("Failed to start process"));
  EXPECT_TRUE(About::buildDateTime().isValid());
  EXPECT_EQ(About::libraryBuildText("20250311-154209"), "Mar 11 2025 15:42:09");
  EXPECT_EQ(QTextCodec::codecForLocale()->name(), "UTF-8");
  saveScreen(about, "about_box");

  // Only Ctrl+Alt+Q shows the long version; other keys do nothing, Escape included.
  const QString shortLine = label(*about, "label_VersionBuild");
  EXPECT_TRUE(shortLine.startsWith("Version: 2.1    Build: "));
  for (const auto modifiers : {Qt::KeyboardModifiers(Qt::NoModifier),
                               Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, modifiers);
    QCoreApplication::sendEvent(about, &press);
    EXPECT_EQ(label(*about, "label_VersionBuild"), shortLine);
  }
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(about, &escape);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
  QCoreApplication::sendEvent(about, &press);
  EXPECT_EQ(label(*about, "label_VersionBuild"), "Version: 2.1.14    Build: " + build);
  delete about;
}

TEST_F(AboutTest, AnswersWithoutAVersionOrAtLengthGiveWhatThePartsSay) {
  const struct {
    QByteArray script;
    bool raw;
    QString expected;
    QString warning;
  } cases[] = {
      {"echo 'no version here'\n", false, "", "Version info not found in output"},
      {"read line; echo \"caster got $line\"\n", true, "caster got ver", ""},
      {"exit 0\n", true, "", "Failed to read version info"},
      {"head -c 3000000 /dev/zero | tr '\\0' 'x'; echo; echo Vlast\n", false, "", ""},
  };
  for (const auto& c : cases) {
    program("child/program", c.script);
    MessageRecord warnings;
    const QString version = About::readChildVersion(folder.filePath("child/program"), c.raw);
    if (c.expected.isEmpty()) {
      EXPECT_FALSE(version.contains("caster")) << c.script.toStdString();
    } else {
      EXPECT_EQ(version, c.expected) << c.script.toStdString();
    }
    if (!c.warning.isEmpty()) {
      EXPECT_TRUE(warnings.lines().contains(c.warning)) << c.script.toStdString();
    }
  }
}

}  // namespace

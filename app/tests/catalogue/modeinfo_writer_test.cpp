#include "modeinfo_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "default_modeinfo.h"
#include "test_files.h"

namespace {

const std::string kSuccessLine = "JSON\xce\xc4\xbc\xfe\xd0\xb4\xc8\xeb\xb3\xc9\xb9\xa6\n";
const std::string kFailureLine = "\xce\xde\xb7\xa8\xb4\xb4\xbd\xa8\xbb\xf2\xd0\xb4\xc8\xeb\xce\xc4\xbc\xfe\n";

// Makes a fresh temporary folder the working folder for the life of the object.
class WorkingFolder {
 public:
  WorkingFolder() : previous(QDir::currentPath()) { QDir::setCurrent(dir.path()); }
  ~WorkingFolder() { QDir::setCurrent(previous); }

 private:
  QTemporaryDir dir;
  QString previous;
};

// Sends what the process writes to one standard stream into a file while it lives.
class CapturedStream {
 public:
  CapturedStream(std::FILE* stream) : stream(stream), fd(fileno(stream)), saved(dup(fd)), file(std::tmpfile()) {
    std::fflush(stream);
    dup2(fileno(file), fd);
  }
  ~CapturedStream() {
    restore();
    std::fclose(file);
  }
  std::string text() {
    restore();
    std::string captured;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) captured += static_cast<char>(c);
    return captured;
  }

 private:
  void restore() {
    if (saved < 0) return;
    std::fflush(stream);
    dup2(saved, fd);
    close(saved);
    saved = -1;
  }
  std::FILE* stream;
  int fd;
  int saved;
  std::FILE* file;
};


struct Case {
  const char* legend;
  std::function<void()> before;
  bool written;
  std::string out, err;
};

TEST(ModeInfoWriter, WritesOnlyWhenTheCatalogueIsAbsent) {
  const QByteArray catalogue = QByteArray::fromStdString(defaultModeInfoText());
  const Case cases[] = {
      {"nothing there", [] {}, true, kSuccessLine, ""},
      {"folder with another file",
       [] {
         QDir().mkdir("Config");
         dv::test::writeFileBytes("Config/Config.ini", "[a]\n");
       },
       true, kSuccessLine, ""},
      {"empty catalogue", [] { QDir().mkdir("Config");
         dv::test::writeFileBytes("Config/ModeInfo.json", ""); }, false, "", ""},
      {"catalogue not JSON", [] { QDir().mkdir("Config");
         dv::test::writeFileBytes("Config/ModeInfo.json", "not json"); }, false,
       "", ""},
      {"folder in its place", [] { QDir().mkpath("Config/ModeInfo.json"); }, false, "", ""},
      {"plain file named Config", [] { dv::test::writeFileBytes("Config", "x"); }, false, "", kFailureLine},
  };
  for (const Case& c : cases) {
    WorkingFolder folder;
    c.before();
    const QByteArray plainConfigBefore = dv::test::fileBytes("Config");
    const QByteArray configBefore = dv::test::fileBytes("Config/Config.ini");
    const QByteArray catalogueBefore = dv::test::fileBytes("Config/ModeInfo.json");
    CapturedStream out(stdout);
    CapturedStream err(stderr);
    writeDefaultModeInfo();
    EXPECT_EQ(out.text(), c.out) << c.legend;
    EXPECT_EQ(err.text(), c.err) << c.legend;
    EXPECT_EQ(dv::test::fileBytes("Config/ModeInfo.json"), c.written ? catalogue : catalogueBefore) << c.legend;
    EXPECT_EQ(dv::test::fileBytes("Config/Config.ini"), configBefore) << c.legend;
    EXPECT_EQ(dv::test::fileBytes("Config"), plainConfigBefore) << c.legend;
  }
}

}  // namespace

// Saving the plot from the visible File menu: "Save As" through the save dialog (answered by a double), "Save"
// at once into the format's folder under the dropped log's name; every file read back, every failure reported.
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QTime>

#include "log_plot_export_fixture.h"

namespace logplot_test {
namespace {

const char kFailed[] = "Failed to save the file, please check if the path is correct!";

class ExportTest : public ExportingTest {
 protected:
  void SetUp() override {
    ExportingTest::SetUp();
    QList<nmea_s> epochs;
    for (int second = 0; second < 10; ++second) {
      epochs.append(epochAt(second, second % 3 != 0, table({{kGps, 1, 1, 30, 0, 40 + second, true}})));
    }
    window->setEpochList(epochs, 0);
  }
};

TEST_F(ExportTest, DialogSavesKeepOrAddTheExtensionAndReportTheOutcome) {
  // A device that takes no byte. (Not as PNG: Qt's PNG writer leaks a row when its device fails.)
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), QStringLiteral("full.bmp")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), QStringLiteral("full.pdf")));
  struct Save {
    const char* format;
    const char* chosen;
    const char* written;  // empty: nothing
    const char* title;
    const char* text;
  };
  const Save saves[] = {
      {"PNG", "plot.png", "plot.png", "Saved successfully", "The file is saved as a PNG file."},
      {"JPG", "plot.jpeg", "plot.jpeg", "Saved successfully", "The file is saved as a JPG file."},
      {"JPG", "plot.jpg", "plot.jpg", "Saved successfully", "The file is saved as a JPG file."},
      {"JPG", "plot.JPG", "plot.JPG.jpg", "Saved successfully", "The file is saved as a JPG file by default."},
      {"BMP", "plot", "plot.bmp", "Saved successfully", "The file is saved as a BMP file by default."},
      {"PDF", "plot", "plot.pdf", "Saved successfully", "The file is saved as a PDF file by default."},
      {"PNG", "", "", "Failed to save", "Please check whether a valid file name is entered!"},
      {"BMP", "missing/plot.bmp", "", "Save Failed", kFailed},
      {"BMP", "full.bmp", "", "Save Failed", kFailed},
      {"PDF", "full.pdf", "", "Save Failed", kFailed},
  };
  for (const Save& save : saves) {
    const QStringList before = QDir().entryList(QDir::Files | QDir::System);
    names = QStringList{QString::fromUtf8(save.chosen)};
    messages.clear();
    fileEntry("Save As", save.format)->trigger();
    ASSERT_EQ(messages.size(), 1) << save.chosen;
    EXPECT_EQ(messages[0], qMakePair(QString::fromUtf8(save.title), QString::fromUtf8(save.text))) << save.chosen;
    const QStringList after = QDir().entryList(QDir::Files | QDir::System);
    if (*save.written == '\0') {
      EXPECT_EQ(after, before) << save.chosen;
      continue;
    }
    expectSaved(QString::fromUtf8(save.written), save.format);
  }
  EXPECT_FALSE(QDir(QStringLiteral("missing")).exists());
}

TEST_F(ExportTest, QuickSavesNameTheFileAfterTheDroppedLogAndTheTime) {
  fileEntry("Save", "PNG")->trigger();  // nothing dropped yet: nothing at all
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_FALSE(QDir(QStringLiteral("pngFile")).exists());

  dropFile(QStringLiteral("/data/run.1.txt"));
  for (const char* format : {"PNG", "JPG", "BMP", "PDF"}) {
    messages.clear();
    const QTime before = QTime::currentTime();
    fileEntry("Save", format)->trigger();
    const QTime after = QTime::currentTime();
    const QString folder = QString::fromLatin1(format).toLower() + QStringLiteral("File");
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << format;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^run_(\\d\\d-\\d\\d-\\d\\d)\\.") + QString::fromLatin1(format).toLower() + '$')
            .match(files[0]);
    ASSERT_TRUE(match.hasMatch()) << files[0].toStdString();
    const QTime at = QTime::fromString(match.captured(1), QStringLiteral("HH-mm-ss"));
    EXPECT_TRUE(at >= before.addMSecs(-before.msec()) && at <= after) << files[0].toStdString();
    const QString fullPath = QDir::currentPath() + '/' + folder + '/' + files[0];
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], qMakePair(QStringLiteral("Save Success"),
                                     fullPath + ' ' + QString::fromLatin1(format) + " File saved successfully."));
    expectSaved(fullPath, format);
  }

  // No folder can be made where a file stands; a name too long for the file system.
  QFile blocking(QStringLiteral("bmpFile"));
  ASSERT_TRUE(QDir(QStringLiteral("bmpFile")).removeRecursively() && blocking.open(QIODevice::WriteOnly));
  blocking.close();
  messages.clear();
  fileEntry("Save", "BMP")->trigger();
  dropFile(QStringLiteral("/data/") + QString(250, 'a') + QStringLiteral(".txt"));
  fileEntry("Save", "PNG")->trigger();
  const QPair<QString, QString> failed(QStringLiteral("Save Failed"), QString::fromLatin1(kFailed));
  EXPECT_EQ(messages, (QList<QPair<QString, QString>>{failed, failed}));
  EXPECT_EQ(QDir(QStringLiteral("pngFile")).entryList(QDir::Files).size(), 1);
}

}  // namespace
}  // namespace logplot_test

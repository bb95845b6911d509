// The NMEA-to-KML dialog through its real form offscreen: its pickers and warnings answered by a double, its
// viewer an executable script on a temporary PATH that records the arguments it was started with.
#include "convert_kml.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "screens.h"
#include "wait_bound.h"

namespace {


struct KmlWarning {
  QString title;
  QString text;
};

// Answers the dialog's pickers with prepared paths and keeps the warnings it was shown.
class KmlAnsweringPrompt : public AnalysisPrompt {
 public:
  QList<QStringList> fileLists;
  QStringList files;
  QStringList folders;
  QList<KmlWarning> warnings;

  QString openFile(QWidget*, const QString&, const QString& folder, const QString&) override {
    folders << folder;
    return files.isEmpty() ? QString() : files.takeFirst();
  }
  QStringList openFiles(QWidget*, const QString&, const QString& folder, const QString&) override {
    folders << folder;
    return fileLists.isEmpty() ? QStringList() : fileLists.takeFirst();
  }
  QString existingDirectory(QWidget*, const QString&) override { return {}; }
  void warning(QWidget*, const QString& title, const QString& text) override { warnings << KmlWarning{title, text}; }
};

class ConvertKml : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(folder.path()).mkpath("my logs"));
    ASSERT_TRUE(QDir(folder.path()).mkpath("bin"));
    savedPath = qgetenv("PATH");
    qputenv("PATH", folder.filePath("bin").toLocal8Bit());
    auto answering = std::make_unique<KmlAnsweringPrompt>();
    prompt = answering.get();
    dialog = std::make_unique<convert_KML>(nullptr, std::move(answering), folder.filePath("Config/Config.ini"));
  }
  void TearDown() override { qputenv("PATH", savedPath); }

  // A copy of a recorded log in the folder with a blank in its name.
  QString logCopy(const char* recorded, const QString& name) {
    const QString path = folder.filePath("my logs/" + name);
    QFile::copy(QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/") + QLatin1String(recorded), path);
    return path;
  }
  QString emptyLog(const QString& name) {
    const QString path = folder.filePath("my logs/" + name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
  }
  void add(const QStringList& paths) {
    prompt->fileLists << paths;
    button("pushButton_AddNMEA")->click();
  }
  // An executable script that writes each argument on a line of its own, then "end".
  QString fakeViewer(const QString& path) {
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                 folder.filePath("viewer-args").toLocal8Bit() + "'\necho end >> '" +
                 folder.filePath("viewer-args").toLocal8Bit() + "'\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return path;
  }
  QString installViewer() { return fakeViewer(folder.filePath("bin/google-earth-pro")); }
  // The arguments of every start of the viewer so far.
  QList<QStringList> recordedStarts() const {
    QList<QStringList> starts;
    QFile file(folder.filePath("viewer-args"));
    if (!file.open(QIODevice::ReadOnly)) return starts;
    QStringList current;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
      if (line != "end") {
        current << line;
        continue;
      }
      starts << current;
      current.clear();
    }
    return starts;
  }
  // Waits, within a bound, for the viewer to have been started `expected` times.
  QList<QStringList> viewerStarts(int expected) const {
    QElapsedTimer waited;
    waited.start();
    while (recordedStarts().size() < expected && waited.elapsed() < dravo_test::kWaitMs) QTest::qWait(20);
    return recordedStarts();
  }

  QPushButton* button(const char* name) const { return dialog->findChild<QPushButton*>(name); }
  QCheckBox* checkBox(const char* name) const { return dialog->findChild<QCheckBox*>(name); }
  QTableWidget* table() const { return dialog->findChild<QTableWidget*>("tableWidget"); }
  template <typename W>
  W* cell(int row, int column) const {
    return qobject_cast<W*>(table()->item(row, column)->data(Qt::UserRole).value<QObject*>());
  }
  int colourOf(int row) const { return cell<QComboBox>(row, 0)->currentIndex(); }
  int progressOf(int row) const { return cell<QProgressBar>(row, 1)->value(); }

  QTemporaryDir folder;
  QByteArray savedPath;
  KmlAnsweringPrompt* prompt = nullptr;
  std::unique_ptr<convert_KML> dialog;
};

TEST_F(ConvertKml, AddedFilesBecomeRowsWithTheNextColours) {
  EXPECT_EQ(dialog->windowTitle(), "NMEA2KML");
  add({emptyLog("track.2024.nma"), emptyLog("b.log"), emptyLog("<b>c</b>.txt")});
  ASSERT_EQ(table()->rowCount(), 3);
  EXPECT_EQ((QList<int>{colourOf(0), colourOf(1), colourOf(2)}), (QList<int>{0, 1, 2}));
  EXPECT_EQ(cell<QComboBox>(0, 0)->count(), convert_KML::kMaxFiles);
  EXPECT_EQ(cell<QLineEdit>(0, 2)->text(), "track.2024");
  EXPECT_EQ(cell<QLabel>(0, 3)->text(), "track.2024.nma");
  EXPECT_EQ(cell<QLabel>(2, 3)->textFormat(), Qt::PlainText);
  EXPECT_EQ(progressOf(0), 0);

  // The picker opens where the last files came from, also for a dialog built afresh.
  const QString logs = QFileInfo(folder.filePath("my logs")).absoluteFilePath();
  EXPECT_EQ(QSettings(folder.filePath("Config/Config.ini"), QSettings::IniFormat).value("KML_INPUT_PATH"), logs);
  add({});
  EXPECT_EQ(prompt->folders, (QStringList{"./", logs}));
  EXPECT_EQ(table()->rowCount(), 3);

  button("pushButton_Clear")->click();
  EXPECT_EQ(table()->rowCount(), 0);
  add({emptyLog("d.log")});
  EXPECT_EQ(colourOf(0), 0);
  EXPECT_TRUE(prompt->warnings.isEmpty());
}

TEST_F(ConvertKml, AtMostEightFilesAreHeld) {
  QStringList logs;
  for (int i = 0; i < 10; ++i) logs << emptyLog(QString("%1.log").arg(i));
  add(logs.mid(0, 5));
  add(logs.mid(5, 4));
  ASSERT_EQ(prompt->warnings.size(), 1);
  EXPECT_EQ(prompt->warnings[0].title, "Warning");
  EXPECT_EQ(prompt->warnings[0].text, "You can only select up to 3 more files.");
  ASSERT_EQ(table()->rowCount(), 8);
  EXPECT_EQ(cell<QLabel>(7, 3)->text(), "7.log");
  EXPECT_EQ(colourOf(7), 7);
  add({logs[9]});
  EXPECT_EQ(prompt->warnings.last().text, "You can only select up to 0 more files.");
  EXPECT_EQ(table()->rowCount(), 8);
}

TEST_F(ConvertKml, FilesAreDroppedAndTextIsRefused) {
  QMimeData text;
  text.setText("/some/where.log");
  QDragEnterEvent textDrag(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(dialog.get(), &textDrag);
  EXPECT_FALSE(textDrag.isAccepted());

  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(emptyLog("a.log")), QUrl("https://example.com/b.log"),
                 QUrl::fromLocalFile(emptyLog("c.nma"))});
  QDragEnterEvent fileDrag(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(dialog.get(), &fileDrag);
  EXPECT_TRUE(fileDrag.isAccepted());
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(dialog.get(), &drop);
  ASSERT_EQ(table()->rowCount(), 2);
  EXPECT_EQ(cell<QLabel>(1, 3)->text(), "c.nma");
}

TEST_F(ConvertKml, GenerateWritesEveryTrackAndOpensThemOnce) {
  installViewer();
  add({logCopy("ublox-zed-f9p-nmea.log", "f9p.log"), folder.filePath("my logs/gone.log"),
       logCopy("nmea-rtk.log", "rtk 10 Hz.nma")});
  cell<QComboBox>(2, 0)->setCurrentIndex(5);
  const QList<QWidget*> controls = {button("pushButton_AddNMEA"), button("pushButton_Clear"),
                                    button("pushButton_Generate"), checkBox("checkBox_AutoKML"),
                                    checkBox("checkBox_InclSatData")};
  // Seen from inside the run: the controls are off, and a drop adds a row for the next run only.
  bool anyEnabledDuringRun = false;
  bool dropped = false;
  QObject::connect(cell<QProgressBar>(0, 1), &QProgressBar::valueChanged, [&](int) {
    for (QWidget* control : controls) anyEnabledDuringRun = anyEnabledDuringRun || control->isEnabled();
    if (dropped) return;
    dropped = true;
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(logCopy("ublox-zed-f9p-nmea.log", "late.log"))});
    // A drop reaches the window that took the drag.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.get(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.get(), &drop);
  });
  button("pushButton_Generate")->click();
  EXPECT_TRUE(dropped);
  EXPECT_FALSE(anyEnabledDuringRun);
  for (QWidget* control : controls) EXPECT_TRUE(control->isEnabled());

  ASSERT_EQ(table()->rowCount(), 4);
  EXPECT_EQ((QList<int>{progressOf(0), progressOf(1), progressOf(2), progressOf(3)}), (QList<int>{100, 0, 100, 0}));
  const QString f9pKml = folder.filePath("my logs/f9p.kml"), rtkKml = folder.filePath("my logs/rtk 10 Hz.kml");
  EXPECT_FALSE(QFile::exists(folder.filePath("my logs/gone.kml")));
  EXPECT_FALSE(QFile::exists(folder.filePath("my logs/late.kml")));
  QFile rtk(rtkKml);
  ASSERT_TRUE(rtk.open(QIODevice::ReadOnly));
  EXPECT_TRUE(rtk.readAll().contains("<color>#ffff00ff</color>"));
  EXPECT_EQ(viewerStarts(1), (QList<QStringList>{{"--fly-to", f9pKml, rtkKml}}));
  EXPECT_TRUE(saveScreen(dialog.get(), "convert_kml"));
}

// Each turn repaints the whole window (a shown web map in software), so a run gives the event loop at most ten
// turns a second, however many progress steps the logs make. A zero-time timer fires once a turn.
TEST_F(ConvertKml, ARunTurnsTheEventLoopAtMostTenTimesASecond) {
  constexpr qint64 kTurnsPerSecond = 10;
  constexpr qint64 kMsPerSecond = 1000;
  add({logCopy("ublox-zed-f9p-nmea.log", "f9p.log"), logCopy("nmea-rtk.log", "rtk.log"),
       logCopy("ublox-zed-f9p-nmea.log", "f9p-again.nma")});
  checkBox("checkBox_AutoKML")->setChecked(false);
  QTimer everyTurn;
  qint64 turns = 0;
  QObject::connect(&everyTurn, &QTimer::timeout, [&turns] { ++turns; });
  everyTurn.start(0);
  QElapsedTimer run;
  run.start();
  button("pushButton_Generate")->click();
  const qint64 elapsedMs = run.elapsed();
  everyTurn.stop();
  EXPECT_LE(turns, elapsedMs * kTurnsPerSecond / kMsPerSecond + 1) << elapsedMs << " ms";
  EXPECT_EQ((QList<int>{progressOf(0), progressOf(1), progressOf(2)}), (QList<int>{100, 100, 100}));
}

TEST_F(ConvertKml, ALogWrittenTwiceIsOpenedOnce) {
  installViewer();
  add({emptyLog("a.txt"), emptyLog("a.log")});
  button("pushButton_Generate")->click();
  EXPECT_EQ(viewerStarts(1), (QList<QStringList>{{"--fly-to", folder.filePath("my logs/a.kml")}}));
}

TEST_F(ConvertKml, NothingStartsWithAutoOpenOff) {
  installViewer();
  add({emptyLog("a.log")});
  checkBox("checkBox_AutoKML")->setChecked(false);
  button("pushButton_Generate")->click();
  EXPECT_TRUE(QFile::exists(folder.filePath("my logs/a.kml")));
  QTest::qWait(100);
  EXPECT_FALSE(QFile::exists(folder.filePath("viewer-args")));
  EXPECT_TRUE(prompt->warnings.isEmpty());
}

// Without a viewer in the known places the user is asked; a pick that cannot run is refused, one that can is
// used again without a search for as long as it exists.
TEST_F(ConvertKml, AViewerPickedByHandIsKept) {
  add({emptyLog("a.log")});
  const QString notExecutable = folder.filePath("viewer.txt");
  QFile(notExecutable).open(QIODevice::WriteOnly);
  prompt->files << QString() << notExecutable << fakeViewer(folder.filePath("my viewer"));
  for (int run = 0; run < 4; ++run) button("pushButton_Generate")->click();

  const KmlWarning notFound{"Google Earth Not Found",
                         "Google Earth executable not found in default locations. Please select the executable "
                         "manually."};
  const KmlWarning noViewer{"Warning",
                         "Google Earth installation location not found.\nMake sure you have Google Earth installed "
                         "and try again."};
  ASSERT_EQ(prompt->warnings.size(), 5);
  for (int i : {0, 2, 4}) EXPECT_EQ(prompt->warnings[i].title, notFound.title);
  EXPECT_EQ(prompt->warnings[4].text, notFound.text);
  for (int i : {1, 3}) {
    EXPECT_EQ(prompt->warnings[i].title, noViewer.title);
    EXPECT_EQ(prompt->warnings[i].text, noViewer.text);
  }
  EXPECT_EQ(prompt->folders.mid(1), (QStringList{"/", "/", "/"}));
  const QStringList opened{"--fly-to", folder.filePath("my logs/a.kml")};
  EXPECT_EQ(viewerStarts(2), (QList<QStringList>{opened, opened}));
}

}  // namespace

// The log plot views inside the real main window: their menu actions, the epochs read back from the store in
// Default Mode (the last 100 kept however long the recording runs), a restart, the progress of a whole file,
// and clearing all data; a replay in the Specialized Analysis Mode read back whole, its file dropped on the view
// to name the view's exports.
#include <QClipboard>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>

#include "database/qnmeaapisender.h"
#include "device_info.h"
#include "dispatch_fixture.h"
#include "replay_bar.h"
#include "logplot_mainwindow.h"
#include "qcustomplot.h"
#include "replay_fixture.h"
#include "screens.h"
#include "sim_receiver.h"
#include "view_tables.h"
#include "wait_for.h"

namespace dv::test {
namespace {

constexpr int kRounds = 5;  // 140 epochs: more than a live window

logPlot_MainWindow* logPlotTitled(const MainWindow& window, const QString& title) {
  for (logPlot_MainWindow* view : window.findChildren<logPlot_MainWindow*>()) {
    if (view->windowTitle() == title) return view;
  }
  return nullptr;
}

class LogPlotViewTest : public DispatchTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    setting(QStringLiteral("Geometry/non-goal"), true);
    openWindow({});
  }
  logPlot_MainWindow* plot(const QString& title) const { return logPlotTitled(*window, title); }
  static int runningTimers(const logPlot_MainWindow* view) {
    int running = 0;
    for (QTimer* t : view->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly)) running += t->isActive();
    return running;
  }
};

TEST_F(LogPlotViewTest, ALiveReplayKeepsTheLast100EpochsOfTheShownView) {
  logPlot_MainWindow* first = plot("GNSS Log");
  logPlot_MainWindow* second = plot("GNSS Log 2");
  ASSERT_TRUE(first && second);

  auto* store = window->findChild<QNMEAAPISender*>();
  window->setSourceMode(1);  // a replay: the store opens
  ASSERT_TRUE(waitUntil([&] { return store->isOpen(); }, kStoreOpenMs));
  dv_global::instance()->setCurrentIO(dv_global::File);
  // Shown while the store is open, a closed log plot starts again.
  action("actionNlog")->trigger();
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(runningTimers(first), 2);
  EXPECT_EQ(runningTimers(second), 0);

  const QByteArray capture = SimReceiver::played(QStringLiteral(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log"));
  StoreReadBack readBack(store);
  for (int round = 1; round <= kRounds; ++round) {
    play(capture);
    // A round's last epoch ends with the next round's first sentence.
    ASSERT_TRUE(readBack.waitForEpochs(round * kCaptureEpochs - 1)) << readBack.epochs.size();
  }
  EXPECT_EQ(epochKeys(readBack.epochs), epochKeys(epochsOf(capture.repeated(kRounds))));
  const int read = readBack.epochs.size();
  ASSERT_TRUE(waitUntil([&] { return first->epochsComputed() == read; })) << first->epochsComputed();
  ASSERT_GT(read, 100);
  EXPECT_EQ(second->epochsComputed(), 0);  // hidden: it gets nothing
  first->timeToRePlotShow();
  EXPECT_EQ(first->fixStatus().size(), 100u);
  EXPECT_EQ(first->fixStatus().begin()->first, read - 99);
  for (const auto& series : first->signalSeries()) EXPECT_LE(series.size(), 100u);
  const QVector<double> status = first->keysOfGraphs()[logplot::kStatusGraph];
  ASSERT_EQ(status.size(), 100);
  EXPECT_EQ(status.last(), read);
  first->parentWidget()->setGeometry(0, 0, 1100, 450);
  first->timeToRePlotShow();
  first->plot()->replot();  // the redraw's own replot waits for the event loop
  EXPECT_TRUE(saveScreen(first->parentWidget(), QStringLiteral("main-window-log-plot-live")));

  // Clearing all data empties the log plots.
  window->clearAllData();
  EXPECT_EQ(first->epochsComputed(), 0);
  EXPECT_TRUE(first->fixStatus().empty());

  // Its action hides the view again and stops it.
  action("actionNlog")->trigger();
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(first->closed);
  EXPECT_EQ(runningTimers(first), 0);
}

// A connection feeds both log plots; a disconnect sets the first one aside.
TEST_F(LogPlotViewTest, AConnectionFeedsBothLogPlotsAndADisconnectReleasesTheFirst) {
  PseudoTerminal module;
  window.reset();
  openWindow(onePort(module.path));
  logPlot_MainWindow* first = plot("GNSS Log");
  logPlot_MainWindow* second = plot("GNSS Log 2");
  ASSERT_TRUE(first && second);
  for (logPlot_MainWindow* view : {first, second}) view->sourceActive = false;
  connectWith(QStringLiteral("HX8T(AA)"));
  ASSERT_TRUE(action("actionConnect")->isChecked());
  for (logPlot_MainWindow* view : {first, second}) {
    EXPECT_TRUE(view->sourceActive);
    EXPECT_FALSE(view->analysisMode);
    EXPECT_EQ(runningTimers(view), 2);
  }
  action("actionConnect")->setChecked(false);
  EXPECT_FALSE(first->sourceActive);
  EXPECT_FALSE(first->closed);
  EXPECT_EQ(runningTimers(first), 0);
  EXPECT_TRUE(second->sourceActive);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The replay bar's news reach the first log plot once per mode choice; quitting the replay and the layouts
// act on it too.
TEST_F(LogPlotViewTest, TheReplayBarQuitAndLayoutsDriveTheFirstLogPlot) {
  auto* bar = window->findChild<ReplayBar*>();
  auto* dialog = window->findChild<device_info*>();
  logPlot_MainWindow* first = plot("GNSS Log");
  ASSERT_TRUE(bar && dialog && first);
  first->sourceActive = false;
  emit dialog->sigDefaultMode(true);
  emit bar->dravologsignals(4);  // start requested
  EXPECT_TRUE(first->sourceActive);
  EXPECT_EQ(runningTimers(first), 2);
  emit bar->dravologsignals(2);  // no new mode choice: nothing
  EXPECT_EQ(runningTimers(first), 2);
  emit dialog->sigDefaultMode(true);
  first->closed = true;
  emit bar->dravologsignals(3);  // stopped
  EXPECT_EQ(runningTimers(first), 0);
  EXPECT_FALSE(first->closed);
  EXPECT_EQ(runningTimers(plot("GNSS Log 2")), 0);

  first->startTimers();
  first->closed = true;
  emit bar->StopReplay();
  EXPECT_EQ(runningTimers(first), 0);
  EXPECT_FALSE(first->closed);
  EXPECT_TRUE(first->sourceActive);

  auto* panel = first->findChild<QWidget*>(QStringLiteral("tabWidget"));
  action("actionR_d_Layout3")->trigger();
  EXPECT_FALSE(panel->isHidden());
  action("actionUser_Layout")->trigger();
  EXPECT_TRUE(panel->isHidden());
}

TEST_F(LogPlotViewTest, ARestartStartsTheFirstLogPlotAgain) {
  logPlot_MainWindow* first = plot("GNSS Log");
  ASSERT_NE(first, nullptr);
  first->sourceActive = false;
  emit window->sigRealTimeTrend();
  EXPECT_EQ(runningTimers(first), 0);
  ASSERT_TRUE(waitUntil([&] { return runningTimers(first) == 2; }));
  EXPECT_TRUE(first->sourceActive);
  EXPECT_EQ(runningTimers(plot("GNSS Log 2")), 0);
}

TEST_F(LogPlotViewTest, AWholeFilesProgressEndsAtTheLogPlot) {
  QProgressBar* bar = window->statusBar()->findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  struct Step {
    int before;
    bool full;
    int after;
  };
  for (const Step& step : {Step{50, false, 51}, Step{98, false, 99}, Step{99, false, 99}, Step{99, true, 99},
                           Step{100, true, 100}}) {
    bar->setValue(step.before);
    window->onLogPlotProgress(step.full);
    EXPECT_EQ(bar->value(), step.after) << step.before << ' ' << step.full;
  }
}

class LogPlotReplayTest : public ReplayTest {
 protected:
  // Replays `rounds` of the capture in the Specialized Analysis Mode, the first log plot shown; the whole
  // recording, read back once after the end, reaches it as one list.
  logPlot_MainWindow* replayIntoTheFirstLogPlot(const QString& file, const QByteArray& bytes) {
    logPlot_MainWindow* first = logPlotTitled(*window, "GNSS Log");
    EXPECT_NE(first, nullptr);
    if (first == nullptr) return nullptr;
    QObject::connect(first, &logPlot_MainWindow::sigprogressBar, [this](bool full) { wholeLists += full; });
    startReplay(writeFile(file, bytes), false, 6);  // "Max"
    // Opened from its menu once the replay has started.
    if (first->parentWidget()->isHidden()) action("actionNlog")->trigger();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(tickToTheEnd(bytes.size()));
    // The catch-up waits for the parser to be idle and every epoch written, however long a busy machine takes:
    // the log plot gets the recording in one go, drawn by the time the test sees it.
    EXPECT_TRUE(readBack->waitForEpochs(epochsOf(bytes).size()));
    return first;
  }
  static QByteArray rounds() {
    const QByteArray capture = content(kNmeaCapture);
    QByteArray bytes;
    for (int round = 0; round < kRounds; ++round) bytes += capture;
    return bytes;
  }
  // An entry of the File menu's submenu `submenu`, as the user finds it in the view.
  static QAction* fileEntry(logPlot_MainWindow* view, const QString& submenu, const QString& format) {
    for (QAction* menu : view->menuBar()->actions()) {
      if (!menu->isVisible() || menu->text() != "File") continue;
      for (QAction* entry : menu->menu()->actions()) {
        if (!entry->isVisible() || entry->text() != submenu) continue;
        for (QAction* action : entry->menu()->actions()) {
          if (action->text() == format) return action;
        }
      }
    }
    return nullptr;
  }

  int wholeLists = 0;
};

TEST_F(LogPlotReplayTest, TheAnalysisModeDrawsEveryEpochOfTheRecordingInTheFirstLogPlot) {
  const QByteArray bytes = rounds();
  const int epochs = epochsOf(bytes).size();
  ASSERT_GT(epochs, logPlot_MainWindow::kLiveWindow);
  logPlot_MainWindow* first = replayIntoTheFirstLogPlot(QStringLiteral("rounds.log"), bytes);
  logPlot_MainWindow* second = logPlotTitled(*window, "GNSS Log 2");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(readBack->deliveries, QList<int>{epochs});
  EXPECT_EQ(wholeLists, 1);
  EXPECT_EQ(first->epochsComputed(), epochs);
  ASSERT_EQ(first->fixStatus().size(), static_cast<std::size_t>(epochs));
  EXPECT_EQ(first->fixStatus().rbegin()->first, epochs);
  const QVector<double> status = first->keysOfGraphs()[logplot::kStatusGraph];
  ASSERT_EQ(status.size(), epochs);
  EXPECT_EQ(status.first(), 1);
  EXPECT_EQ(status.last(), epochs);
  EXPECT_EQ(first->plot()->graph(logplot::kStatusGraph)->dataCount(), epochs);
  EXPECT_EQ(second->epochsComputed(), 0);
  first->parentWidget()->setGeometry(0, 0, 1100, 450);
  first->plot()->replot();
  EXPECT_TRUE(saveScreen(first->parentWidget(), QStringLiteral("main-window-log-plot-analysis")));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// The replayed file dropped on the view names its quick exports; its statistics go to the clipboard.
TEST_F(LogPlotReplayTest, TheReplayedFileDroppedOnTheViewNamesItsExports) {
  logPlot_MainWindow* first = replayIntoTheFirstLogPlot(QStringLiteral("field.run.nmea"), rounds());
  ASSERT_NE(first, nullptr);
  ASSERT_GT(first->epochsComputed(), 0);
  first->parentWidget()->setGeometry(0, 0, 1100, 450);

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(first, &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(first, &drop);
  EXPECT_EQ(first->windowTitle(), "DRAVOLog (field.run.nmea)");

  messages.clear();
  for (const char* format : {"PNG", "PDF"}) {
    QAction* save = fileEntry(first, QStringLiteral("Save"), QString::fromLatin1(format));
    ASSERT_NE(save, nullptr) << format;
    save->trigger();  // the message box is answered by the test's poll
    const QString folder = QString::fromLatin1(format).toLower() + QStringLiteral("File");
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << format;
    EXPECT_TRUE(files[0].startsWith("field_")) << files[0].toStdString();
    EXPECT_GT(QFileInfo(QDir(folder).filePath(files[0])).size(), 0);
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_EQ(messages.takeFirst(), QStringLiteral("Save Success: ") + QDir::currentPath() + '/' + folder + '/' +
                                        files[0] + ' ' + format + " File saved successfully.");
  }

  QGuiApplication::clipboard()->clear();
  QTest::keyClick(first, Qt::Key_C, Qt::ControlModifier);
  QString panel;
  for (int i = 0; i < logplot::kSignalCurves; ++i) {
    const QString row = QString::number(i);
    const auto label = [&](const char* kind) {
      return first->findChild<QLabel*>(QString::fromLatin1(kind) + row)->text();
    };
    const auto* name = first->findChild<QLabel*>(QStringLiteral("label_CNo_") + row);
    if (name->isHidden() || name->text().isEmpty()) continue;  // a row the panel does not show
    panel += label("label_CNo_") + ':' + label("label_AVG_") + ' ' + label("label_MAX_") + ' ' + label("label_MIN_") + '\n';
  }
  EXPECT_FALSE(panel.isEmpty());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), panel);
}

}  // namespace
}  // namespace dv::test


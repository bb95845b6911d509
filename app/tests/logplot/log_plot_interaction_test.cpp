// Working with the plot through the real widget: keys on release, the copied statistics, the cursor read-out
// and its Comparison switch, the plot's Refresh, the window's own menu, dropped files, the chart type and the
// first-run guide's file.
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "log_plot_fixture.h"
#include "wait_bound.h"

namespace logplot_test {
namespace {

constexpr int kPollMs = 10;
const QString kUnchanged = QStringLiteral("unchanged");

// Five epochs (no signal of id 0, so the ALL curves stay empty): GPS satellite 1 on L1 C/A at 40 … 44 dB-Hz, used; GLONASS satellite 70 on G1 C/A at 30, 32, 34,
// used, in the first three; GPS satellite 2 on L1P(Y) at 38 in the third and without a level in the fourth; the
// fifth without a time.
QList<nmea_s> fiveEpochs() {
  QList<nmea_s> epochs;
  for (int second = 0; second < 5; ++second) {
    QVector<sig_satinfo_s> satellites = table({{kGps, 1, 1, 30, 0, 40 + second, true}});
    if (second < 3) satellites += table({{kGlonass, 70, 1, 30, 0, 30 + 2 * second, true}});
    if (second == 2 || second == 3) {
      satellites[0].sats[2].sigs[2].elevation = view_test::value(30);
      satellites[0].sats[2].sigs[2].snr = view_test::value(38, second == 2);
    }
    nmea_s epoch = epochAt(second, true, satellites);
    if (second == 4) epoch.utc_time = QTime();
    epochs.append(epoch);
  }
  return epochs;
}

// One row of the read-out as the user reads it.
QString row(const char* colour, const char* name, const char* key, const char* utc, const char* value) {
  return QStringLiteral(
             "<tr><td><font color=%1> %2</font></td><td><font color=%1>,</font></td><td><font color=%1>X:&nbsp;%3 "
             "</font></font></td> <td><font color=%1>,</font></td><td><font color=%1>UTC:&nbsp;%4 </font></font></td> "
             "<td><font color=%1>,</font></td><td><font color=%1>Y:&nbsp;%5 </font></font></td></tr>")
      .arg(colour, name, key, utc, value);
}

QString readOut(const QStringList& rows) {
  const QString header = QStringLiteral(
      "<tr><td><font color=\"#FFFFFF\"> CurveName</font></td><td><font color=\"#FFFFFF\">,</font></td><td><font "
      "color=\"#FFFFFF\">X:&nbsp; </font></font></td> <td><font color=\"#FFFFFF\">,</font></td><td><font "
      "color=\"#FFFFFF\">UTC:&nbsp; </font></font></td> <td><font color=\"#FFFFFF\">,</font></td><td><font "
      "color=\"#FFFFFF\">Y:&nbsp; </font></font></td></tr>");
  return QStringLiteral("<h4>Comparison</h4> <table>") + header + rows.join(QString()) + QStringLiteral("</table> ");
}

// Runs `answer` on the popup menu that opens next, while it blocks.
void answerNextPopup(std::function<void(QMenu*)> answer) {
  auto* poll = new QTimer;
  auto* waited = new QElapsedTimer;
  waited->start();
  QObject::connect(poll, &QTimer::timeout, [poll, waited, answer] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr && waited->elapsed() < dravo_test::kWaitMs) return;
    poll->stop();
    poll->deleteLater();
    delete waited;
    if (menu != nullptr) answer(menu);
  });
  poll->start(kPollMs);
}

class InteractionTest : public LogPlotTest {
 protected:
  void SetUp() override {
    LogPlotTest::SetUp();
    window->analysisMode = true;
    window->resize(1308, 680);
    window->show();
  }
  void load() {
    window->clearAllData();
    window->setEpochList(fiveEpochs(), 0);
    window->plot()->replot();
  }
  // A move of the mouse over the plot to the pixel of key `key`, then the redraw it queued.
  void moveTo(double key) {
    QCustomPlot* plot = window->plot();
    const QPoint at(qRound(plot->xAxis->coordToPixel(key)), plot->height() / 2);
    QMouseEvent move(QEvent::MouseMove, at, plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QToolTip::showText(QPoint(), kUnchanged, window.get());
    QCoreApplication::sendEvent(plot, &move);
    plot->replot();
  }
  QCPItemTracer* tracer() const { return window->plot()->findChild<QCPItemTracer*>(); }
  QMenu* plotMenu() {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 200), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->plot(), &press);
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu != nullptr) menu->hide();
    return menu;
  }
  QAction* plotAction(const QString& text) {
    for (QAction* action : plotMenu()->actions()) {
      if (action->text() == text) return action;
    }
    return nullptr;
  }
  // A drag that enters the window and drops there.
  void drop(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &event);
  }
  static QString clipboard() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }
};

TEST_F(InteractionTest, KeysActOnReleaseWithTheirModifiers) {
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool rescales, copies, clears;
  };
  const Key keys[] = {
      {Qt::Key_F5, Qt::NoModifier, true, false, false},       {Qt::Key_F5, Qt::ShiftModifier, true, false, false},
      {Qt::Key_C, Qt::ControlModifier, false, true, false},   {Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, false, true, false},
      {Qt::Key_C, Qt::NoModifier, false, false, false},       {Qt::Key_Delete, Qt::NoModifier, false, false, false},
      {Qt::Key_Delete, Qt::ControlModifier, false, false, true},
  };
  for (const Key& k : keys) {
    load();
    QCustomPlot* plot = window->plot();
    plot->xAxis->setRange(100, 200);
    QGuiApplication::clipboard()->setText(kUnchanged);
    QTest::keyPress(window.get(), k.key, k.modifiers);
    EXPECT_EQ(plot->xAxis->range(), QCPRange(100, 200)) << k.key;  // nothing on the press
    QTest::keyRelease(window.get(), k.key, k.modifiers);
    EXPECT_EQ(plot->xAxis->range() == QCPRange(1, 5), k.rescales) << k.key << ' ' << k.modifiers;
    EXPECT_EQ(clipboard() != kUnchanged, k.copies) << k.key << ' ' << k.modifiers;
    EXPECT_EQ(window->fixStatus().empty(), k.clears) << k.key << ' ' << k.modifiers;
  }
  // Without epochs: nothing to fit, nothing to clear.
  window->clearAllData();
  for (const Qt::Key key : {Qt::Key_F5, Qt::Key_Delete}) {
    QTest::keyRelease(window.get(), key, Qt::ControlModifier);
    EXPECT_TRUE(window->fixStatus().empty());
  }
}

TEST_F(InteractionTest, CopyTakesTheCheckedRowsAsTheSidePanelShowsThem) {
  QGuiApplication::clipboard()->setText(kUnchanged);
  window->OnCopyAction();
  EXPECT_EQ(clipboard(), QString());  // before the first refresh

  load();
  widget<QCheckBox>("checkBox_GPSL1PY")->click();
  window->OnCopyAction();
  EXPECT_EQ(clipboard(), "GPS:L1/A  :42.00 44.00 40.00\nGLO:G1C/A  :32.00 34.00 30.00\n");

  widget<QRadioButton>("radioButton_Used")->click();
  window->OnCopyAction();
  EXPECT_EQ(clipboard(), "GPS  :1.00 1.00 1.00\nGLO  :1.00 1.00 1.00\n");
}

TEST_F(InteractionTest, TheReadOutListsTheVisibleCurvesAtThePreviousMovesKey) {
  moveTo(3);  // no epoch held: no marker, no tooltip
  EXPECT_FALSE(tracer()->visible());
  EXPECT_EQ(QToolTip::text(), kUnchanged);

  load();
  moveTo(3);  // the marker starts at key 0, nearest to epoch 1
  EXPECT_TRUE(tracer()->visible());
  EXPECT_EQ(tracer()->style(), QCPItemTracer::tsCrosshair);
  EXPECT_TRUE(QToolTip::text().contains(row("#483d8b", "GPS:L1/A  ", "1", "00:00:00.000", "40.00")));
  moveTo(4);
  EXPECT_EQ(QToolTip::text(), readOut({row("#483d8b", "GPS:L1/A  ", "3", "00:00:02.000", "42.00"),
                                       row("#0000cd", "GPS:L1P(Y)  ", "3", "00:00:02.000", "38.00"),
                                       row("#ddaa00", "GLO:G1C/A  ", "3", "00:00:02.000", "34.00"),
                                       row("#dc143c", "Threshold  ", "3", "00:00:02.000", "35.00"),
                                       row("#00ffff", "Status  ", "3", "00:00:02.000", "1.00")}));
  moveTo(5);  // GLONASS ends before key 4; L1P(Y) has no level there
  EXPECT_EQ(QToolTip::text(), readOut({row("#483d8b", "GPS:L1/A  ", "4", "00:00:03.000", "43.00"),
                                       row("#0000cd", "GPS:L1P(Y)  ", "4", "00:00:03.000", "nan"),
                                       row("#dc143c", "Threshold  ", "4", "00:00:03.000", "35.00"),
                                       row("#00ffff", "Status  ", "4", "00:00:03.000", "1.00")}));
  moveTo(5);  // an epoch without a time reads midnight
  EXPECT_TRUE(QToolTip::text().contains(row("#483d8b", "GPS:L1/A  ", "5", "00:00:00.000", "44.00")));
  EXPECT_FALSE(QToolTip::text().contains("TotalAverage"));  // never in C/No

  widget<QRadioButton>("radioButton_View")->click();
  window->plot()->replot();
  moveTo(5);
  EXPECT_TRUE(QToolTip::text().contains(row("#000000", "TotalAverage  ", "5", "00:00:00.000", "1.00")));

  widget<QCheckBox>("checkBox_ALL")->click();  // every curve hidden
  for (const char* line : {"checkBox_BlackLine", "checkBox_Status", "checkBox_GrandMean"}) {
    widget<QCheckBox>(line)->click();
  }
  moveTo(5);
  EXPECT_EQ(QToolTip::text(), kUnchanged);
  EXPECT_TRUE(tracer()->visible());
}

TEST_F(InteractionTest, ComparisonSwitchesTheReadOutOffAndOn) {
  load();
  moveTo(2);
  QAction* comparison = plotAction("Comparison");
  ASSERT_NE(comparison, nullptr);
  comparison->trigger();
  EXPECT_FALSE(comparison->isChecked());
  moveTo(2);
  EXPECT_FALSE(tracer()->visible());
  EXPECT_EQ(QToolTip::text(), kUnchanged);
  plotAction("Comparison")->trigger();
  EXPECT_TRUE(comparison->isChecked());
  moveTo(2);
  EXPECT_TRUE(tracer()->visible());
  EXPECT_TRUE(QToolTip::text().startsWith("<h4>Comparison</h4>"));
}

TEST_F(InteractionTest, RefreshFitsTheAxesToTheVisibleGraphsAndClearEmptiesThem) {
  load();
  for (const char* box : {"checkBox_GLALL", "checkBox_GLG1CA"}) widget<QCheckBox>(box)->click();
  QCustomPlot* plot = window->plot();
  plot->xAxis->setRange(100, 200);
  plot->yAxis->setRange(0, 1);
  plotAction("Refresh")->trigger();
  EXPECT_EQ(plot->xAxis->range(), QCPRange(1, 5));
  EXPECT_EQ(plot->yAxis->range(), QCPRange(35, 44));  // the Threshold line to the highest GPS level

  plotAction("Clear")->trigger();
  EXPECT_TRUE(window->fixStatus().empty());
  EXPECT_EQ(plot->graph(0)->dataCount(), 0);
}

TEST_F(InteractionTest, TheWindowsOwnMenuOffersToCopyTheStatistics) {
  load();
  QGuiApplication::clipboard()->setText(kUnchanged);
  const QPoint outside = widget<QWidget>("pushButton")->geometry().center();
  QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, outside);
  EXPECT_EQ(clipboard(), kUnchanged);

  QStringList entries;
  QKeySequence shortcut;
  answerNextPopup([&](QMenu* menu) {
    for (QAction* action : menu->actions()) entries << action->text();
    shortcut = menu->actions().value(0)->shortcut();
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  const int menusBefore = window->findChildren<QMenu*>().size();
  QTest::mouseRelease(window.get(), Qt::RightButton, Qt::NoModifier, outside);
  EXPECT_EQ(entries, QStringList{"Perfect"});
  EXPECT_EQ(shortcut, QKeySequence(Qt::CTRL + Qt::Key_C));
  EXPECT_TRUE(clipboard().startsWith("GPS:L1/A  :42.00 44.00 40.00\n"));
  EXPECT_EQ(window->findChildren<QMenu*>().size(), menusBefore);  // menu and action gone
  for (QAction* action : window->findChildren<QAction*>()) EXPECT_NE(action->text(), "Perfect");
}

TEST_F(InteractionTest, ADroppedFileNamesTheWindowAndRefusedDropsChangeNothing) {
  struct Drop {
    QList<QUrl> urls;
    const char* base;  // as before where the drop is refused
    const char* title;
  };
  const QString folder = QDir::currentPath();
  const Drop drops[] = {
      {{QUrl(QStringLiteral("http://127.0.0.1/run.txt"))}, "", "DRAVOLog"},
      {{QUrl::fromLocalFile(QStringLiteral("/data/.hidden.txt"))}, "", "DRAVOLog"},
      {{QUrl::fromLocalFile(folder)}, "", "DRAVOLog"},
      {{QUrl::fromLocalFile(QStringLiteral("/data/run.1.txt"))}, "run", "DRAVOLog (run.1.txt)"},
      {{QUrl::fromLocalFile(QStringLiteral("/data/.hidden.txt"))}, "run", "DRAVOLog (run.1.txt)"},
      {{QUrl::fromLocalFile(QStringLiteral("/data/first.log")), QUrl::fromLocalFile(QStringLiteral("/data/second.log"))},
       "first", "DRAVOLog (first.log)"},
      {{QUrl::fromLocalFile(QStringLiteral("/data/Überfahrt_北京.nmea.txt"))}, "Überfahrt_北京",
       "DRAVOLog (Überfahrt_北京.nmea.txt)"},
  };
  load();
  for (const Drop& d : drops) {
    drop(d.urls);
    EXPECT_EQ(window->droppedBaseName(), QString::fromUtf8(d.base)) << d.urls.first().toString().toStdString();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(d.title));
  }
  EXPECT_EQ(window->epochsComputed(), 5);  // nothing read
}

TEST_F(InteractionTest, ScatterChartTwiceRedrawsOnce) {
  load();
  auto* mean = widget<QLabel>("label_AVG_1");
  mean->setText(kUnchanged);
  widget<QAction>("actionScatter_Plot")->trigger();
  EXPECT_EQ(mean->text(), "42.00");  // redrawn
  EXPECT_TRUE(window->scatterChosen());
  mean->setText(kUnchanged);
  widget<QAction>("actionScatter_Plot")->trigger();
  EXPECT_EQ(mean->text(), kUnchanged);
  widget<QAction>("actionline_Chart")->trigger();
  EXPECT_EQ(mean->text(), "42.00");
  EXPECT_FALSE(window->scatterChosen());
  EXPECT_EQ(window->plot()->graph(0)->lineStyle(), QCPGraph::lsLine);  // the look stays as built
}

TEST_F(InteractionTest, TheGuidesButtonsWriteItsFileOtherButtonsNothing) {
  QPushButton first, second, other;
  const QString file = QStringLiteral("Config/NoviceBootConfiguration.ini");
  window->buttonClicked(&first);  // no guide yet
  window->buttonClicked(nullptr);
  window->setGuideButtons(&first, &second);
  window->buttonClicked(&other);
  EXPECT_FALSE(QFileInfo::exists(file));
  window->buttonClicked(&second);
  ASSERT_TRUE(QFileInfo::exists(file));
  const QSettings settings(file, QSettings::IniFormat);
  EXPECT_EQ(settings.allKeys(), (QStringList{"gFlag", "machineName"}));
  EXPECT_EQ(settings.value("gFlag").toString(), "0");
  EXPECT_EQ(settings.value("machineName").toString(), QSysInfo::machineHostName());
}

}  // namespace
}  // namespace logplot_test

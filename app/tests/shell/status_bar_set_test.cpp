#include "status_bar_set.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include "wait_bound.h"

namespace {

class StatusBar : public ::testing::Test {
 protected:
  void SetUp() override {
    widgets = new statusBarSet(&window);
    widgets->install(window.statusBar());
    window.show();
  }
  QMainWindow window;
  statusBarSet* widgets = nullptr;
};

TEST_F(StatusBar, InstallsItsWidgetsInOrderWithTheirStartTexts) {
  QStatusBar* bar = window.statusBar();
  EXPECT_FALSE(widgets->subLabel()->isVisible());
  EXPECT_FALSE(widgets->progressBar()->isVisible());
  const QList<QWidget*> order = {widgets->dtrBox(),  widgets->rtsBox(),   widgets->statusLabel(),
                                 widgets->snLabel(), widgets->fwLabel(),  widgets->subLabel(),
                                 widgets->progressBar(), widgets->clockLabel()};
  // Placed left to right once all are shown.
  widgets->setSUB(QStringLiteral("1"));
  widgets->setProgress(1, true);
  QTest::qWait(0);
  for (int i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1]->x(), order[i]->x()) << i;
  for (QWidget* widget : order) EXPECT_EQ(widget->parentWidget(), bar);
  EXPECT_EQ(widgets->dtrBox()->text(), "DTR");
  EXPECT_FALSE(widgets->rtsBox()->isChecked());
  EXPECT_EQ(widgets->snLabel()->text(), "SN: Not Found");
  EXPECT_EQ(widgets->fwLabel()->text(), "FW: Not Found");
  EXPECT_FALSE(bar->isSizeGripEnabled());
  EXPECT_EQ(widgets->clockLabel()->font().pointSize(), statusBarSet::kClockPointSize);
}

TEST_F(StatusBar, ModuleTextsShowAsCharacters) {
  const struct {
    void (statusBarSet::*set)(const QString&);
    QLabel* (statusBarSet::*label)() const;
    QString given;
    QString shown;
  } cases[] = {
      {&statusBarSet::setFW, &statusBarSet::fwLabel, "V1.0", "FW:V1.0"},
      {&statusBarSet::setFW, &statusBarSet::fwLabel, "", "FW: Not Found"},
      {&statusBarSet::setFW, &statusBarSet::fwLabel, "<b>x</b>", "FW:<b>x</b>"},
      {&statusBarSet::setSN, &statusBarSet::snLabel, "<i>123</i>", "SN:<i>123</i>"},
      {&statusBarSet::setSN, &statusBarSet::snLabel, "", "SN: Not Found"},
      {&statusBarSet::setSUB, &statusBarSet::subLabel, "<b>s</b>", "SUB:<b>s</b>"},
  };
  for (const auto& c : cases) {
    (widgets->*c.set)(c.given);
    QLabel* label = (widgets->*c.label)();
    EXPECT_EQ(label->text(), c.shown);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  }
  EXPECT_TRUE(widgets->subLabel()->isVisible());
  widgets->setSUB(QString());
  EXPECT_FALSE(widgets->subLabel()->isVisible());
  EXPECT_TRUE(widgets->subLabel()->text().isEmpty());
}

TEST_F(StatusBar, ProgressShowsInEitherFormat) {
  widgets->setProgress(42, false);
  EXPECT_TRUE(widgets->progressBar()->isVisible());
  EXPECT_EQ(widgets->progressBar()->text(), "Chart Data Rawing...42%");
  widgets->setProgress(7, true);
  EXPECT_EQ(widgets->progressBar()->text(), "File Data Parsing...7%");
}

TEST_F(StatusBar, ClockTicksEverySecondMonthFirst) {
  EXPECT_TRUE(widgets->clockLabel()->text().isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !widgets->clockLabel()->text().isEmpty(); },
                              dravo_test::kWaitMs));
  const QString shown = widgets->clockLabel()->text();
  EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d   $").match(shown).hasMatch()) << shown.toStdString();
  const QDateTime read = QDateTime::fromString(shown.trimmed(), "MM/dd/yyyy hh:mm:ss");
  EXPECT_LE(qAbs(read.secsTo(QDateTime::currentDateTime())), 2);
}

}  // namespace

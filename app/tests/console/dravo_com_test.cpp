#include "dravo_com.h"

#include <QSignalSpy>
#include <QTabWidget>

#include <QTableView>
#include <QTest>

#include "console_fixture.h"
#include "msg_display_ui.h"
#include "qmsg_status_view_ui.h"
#include "table_view_model.h"
#include "uart_msg_view.h"
#include "wait_bound.h"

namespace {

using console_test::blockText;
using console_test::chunk;

class ConsoleWindow : public console_test::ConsoleTest {
 protected:
  static QVector<table_view_s> rows(int count, const QString& type = QStringLiteral("GGA")) {
    QVector<table_view_s> made(count);
    for (int i = 0; i < count; ++i) {
      made[i].Type = type;
      made[i].Remark = QString::number(i);
    }
    return made;
  }
  static QAbstractItemModel* table(const DRAVO_COM& window) { return window.findChild<QTableView*>()->model(); }
  static QString cell(const QAbstractItemModel* model, int row, int column) {
    return model->data(model->index(row, column)).toString();
  }
};

TEST_F(ConsoleWindow, ComToolPageShowsChunksUntilClearAll) {
  DRAVO_COM window;
  auto* tabs = window.findChild<QTabWidget*>();
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "Com Tool");
  EXPECT_EQ(tabs->tabText(1), "Protocol Package");
  EXPECT_EQ(tabs->tabText(2), "Message Statistics");
  auto* display = window.findChild<MSG_Display_UI*>();
  window.appendDatas(chunk("$GPGGA,1\r\n"));
  EXPECT_EQ(blockText(display, 1), "[09:30:12.045 Uart Rx:0010 B] $GPGGA,1");
  window.clearAll();
  EXPECT_EQ(display->wholeDocument()->toPlainText(), "");
}

TEST_F(ConsoleWindow, ForwardsEachWrittenByteStringOnce) {
  DRAVO_COM window;
  QSignalSpy written(&window, &DRAVO_COM::writeChanged);
  auto* view = window.findChild<Uart_MSG_View*>();
  emit view->writeChanged("AT\r\n");
  emit view->writeChanged("B");
  ASSERT_EQ(written.count(), 2);
  EXPECT_EQ(written.at(0).at(0).toByteArray(), "AT\r\n");
}

TEST_F(ConsoleWindow, MonospaceFollowsTheArgument) {
  DRAVO_COM window;
  auto* display = window.findChild<MSG_Display_UI*>();
  window.setMonospaceFont(true);
  EXPECT_EQ(display->font().family(), "Consolas");
  window.setMonospaceFont(false);
  EXPECT_NE(display->font().family(), "Consolas");
}

}  // namespace

namespace {

TEST_F(ConsoleWindow, PacketRowsReachTheTableAtTheNextFlush) {
  DRAVO_COM window;
  QAbstractItemModel* model = table(window);
  const QVector<table_view_s> given = rows(3);
  window.insertRows(given);
  window.insertRows({});
  EXPECT_EQ(model->rowCount(), 0);  // not before the flush
  EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 3; }, dravo_test::kWaitMs));
  EXPECT_EQ(given.first().Index, 0);  // the caller's rows stay as they were

  // Rows that came just before a clear still arrive after it.
  window.insertRows(rows(2, QStringLiteral("RMC")));
  window.clearAll();
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 2; }, dravo_test::kWaitMs));
  EXPECT_EQ(cell(model, 0, Table_View_Model::Index), "0");
}

TEST_F(ConsoleWindow, StatisticsCountEveryRowAtOnceAndStartAgainAfterClearAll) {
  DRAVO_COM window;
  const QAbstractItemModel* statistics = window.statistics()->model();
  QVector<table_view_s> given = rows(3);
  given[1].Type = QStringLiteral("1005");
  given[1].Protocol = dv_global::RTCM3;
  window.insertRows(given);
  ASSERT_EQ(statistics->rowCount(), 2);  // before any flush
  EXPECT_EQ(cell(statistics, 0, QMsgStatisticsModel::Number), "2");
  EXPECT_EQ(cell(statistics, 1, QMsgStatisticsModel::MsgType), "1005");
  window.clearAll();
  EXPECT_EQ(statistics->rowCount(), 0);
  window.insertRows(rows(1, QStringLiteral("1077")));
  EXPECT_EQ(cell(statistics, 0, QMsgStatisticsModel::Index), "0");
}

TEST_F(ConsoleWindow, AFloodHandsTheTableOnlyTheNewestRowsItCanHold) {
  DRAVO_COM window;
  constexpr int kFlood = 70000;
  constexpr int kTableRows = 30000;
  for (int i = 0; i < kFlood; i += 1000) {
    QVector<table_view_s> part = rows(1000);
    for (int k = 0; k < part.size(); ++k) part[k].Remark = QString::number(i + k);
    window.insertRows(part);
  }
  QAbstractItemModel* model = table(window);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() > 0; }, dravo_test::kWaitMs));
  EXPECT_EQ(model->rowCount(), kTableRows);
  EXPECT_EQ(cell(model, 0, Table_View_Model::Remark), QString::number(kFlood - kTableRows));
  EXPECT_EQ(cell(model, kTableRows - 1, Table_View_Model::Remark), QString::number(kFlood - 1));
  EXPECT_EQ(window.droppedRows(), static_cast<quint64>(kFlood - kTableRows));
}

// Whatever the sizes of the batches, every row reaches the table or goes back through the row release: those
// that gave way while waiting, and those the table empties out when it is full.
TEST_F(ConsoleWindow, EveryRowOfAFloodReachesTheTableOrGoesBack) {
  DRAVO_COM window;
  QAbstractItemModel* model = table(window);
  int released = 0;
  window.setRowRelease([&released](QVector<table_view_s>&& rows) {
    for (const table_view_s& row : rows) released += row.Remark.isEmpty() ? 0 : 1;  // moved-on rows are empty
  });
  int made = 0;
  const auto flood = [&](std::initializer_list<int> sizes) {
    for (const int size : sizes) {
      QVector<table_view_s> part = rows(size);
      for (table_view_s& row : part) row.Remark = QString::number(made++);
      window.insertRows(part);
    }
  };
  const auto flushedTo = [&](int count) {
    return QTest::qWaitFor([&] { return model->rowCount() == count; }, dravo_test::kWaitMs);
  };
  constexpr int kTableRows = 30000;
  flood({7, kTableRows - 1, 4000, 13});
  ASSERT_TRUE(flushedTo(kTableRows));
  EXPECT_EQ(cell(model, 0, Table_View_Model::Remark), QString::number(made - kTableRows));
  EXPECT_EQ(window.droppedRows(), static_cast<quint64>(made - kTableRows));
  EXPECT_EQ(released, made - kTableRows);
  flood({1, 2});  // the table is not above its bound yet
  ASSERT_TRUE(flushedTo(kTableRows + 3));
  flood({5});
  ASSERT_TRUE(flushedTo(5));
  EXPECT_EQ(cell(model, 0, Table_View_Model::Remark), QString::number(made - 5));
  EXPECT_EQ(cell(model, 4, Table_View_Model::Index), "4");
  EXPECT_EQ(released, made - 5);
}

}  // namespace

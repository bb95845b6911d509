#include "table_view_ui.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include "base_table_view.h"
#include "console_fixture.h"
#include "protocol_console_delegate.h"
#include "screens.h"
#include "search_bar.h"
#include "table_view_model.h"
#include "wait_bound.h"

namespace {

using console_test::action;
using Column = Table_View_Model::coloum_name;

QVector<table_view_s> batch(int count, const QByteArray& data = "$GPGGA,1*00\r\n") {
  table_view_s row;
  row.Time = QDateTime(QDate(2025, 3, 7), QTime(9, 5, 3, 7));
  row.Protocol = 2;
  row.Type = QStringLiteral("1077");
  row.Size = static_cast<uint>(data.size());
  row.HEX = QString::fromLatin1(data.toHex(' ').toUpper());
  row.data = data;
  return QVector<table_view_s>(count, row);
}

class PacketTable : public console_test::ConsoleTest {
 protected:
  QStringList visibleColumns(const base_table_view* table) const {
    QStringList shown;
    for (int c = 0; c < table->model()->columnCount(); ++c) {
      if (!table->isColumnHidden(c)) shown << table->model()->headerData(c, Qt::Horizontal).toString();
    }
    return shown;
  }
};

TEST_F(PacketTable, FirstStartShowsTimeAndAsciiAndScrollsAlong) {
  Table_view_ui page;
  base_table_view* table = page.table();
  EXPECT_EQ(visibleColumns(table), QStringList({"Time", "ASCII"}));
  EXPECT_TRUE(action(table, "Auto Scroll")->isChecked());
  EXPECT_EQ(table->horizontalHeader()->sectionSize(Column::ASCII), Table_view_ui::kAsciiColumnWidth);
  EXPECT_EQ(table->horizontalHeader()->sectionResizeMode(Column::Time), QHeaderView::ResizeToContents);
  // The detail pane starts closed.
  page.resize(800, 400);
  page.show();
  EXPECT_EQ(page.splitter()->sizes().last(), 0);
}

TEST_F(PacketTable, ColumnChoicesAndAutoScrollAreKeptForTheNextStart) {
  {
    Table_view_ui page;
    action(page.table(), "HEX")->trigger();
    action(page.table(), "Time")->trigger();
    action(page.table(), "Auto Scroll")->trigger();
    EXPECT_EQ(visibleColumns(page.table()), QStringList({"ASCII", "HEX"}));
  }
  Table_view_ui next;
  EXPECT_EQ(visibleColumns(next.table()), QStringList({"ASCII", "HEX"}));
  EXPECT_FALSE(action(next.table(), "Auto Scroll")->isChecked());
}

TEST_F(PacketTable, AFullTableStartsAgainBeforeTheNextBatch) {
  const struct {
    int held;
    int next;
    int after;
    QString firstIndex;
  } cases[] = {{30001, 5, 5, "0"}, {30000, 5, 30005, "0"}};
  for (const auto& c : cases) {
    Table_view_ui page;
    QVector<table_view_s> held = batch(c.held);
    page.insertRows(held);
    QVector<table_view_s> next = batch(c.next);
    page.insertRows(next);
    QAbstractItemModel* model = page.table()->model();
    EXPECT_EQ(model->rowCount(), c.after) << c.held;
    EXPECT_EQ(model->data(model->index(model->rowCount() - 1, Column::Index)).toInt(), c.after - 1);
  }
}

TEST_F(PacketTable, SearchTextFiltersTheRowsThatArrive) {
  Table_view_ui page;
  action(page.table(), "Search")->trigger();
  auto* bar = page.table()->findChild<Search_Bar*>();
  ASSERT_TRUE(bar->isVisibleTo(page.table()));
  emit bar->searchTextChanged(QStringLiteral("RMC"));
  emit bar->filterChanged(true);
  QVector<table_view_s> rows = batch(2) + batch(1, "$GPRMC,1*00\r\n");
  page.insertRows(rows);
  EXPECT_EQ(page.table()->model()->rowCount(), 1);
}

TEST_F(PacketTable, ARowClickedShowsItsDetailText) {
  Table_view_ui page;
  QVector<table_view_s> rows = batch(2, "$GP<b>\r\n");
  page.insertRows(rows);
  page.resize(900, 300);
  page.show();
  page.splitter()->setSizes({500, 400});
  QTableView* table = page.table();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page, dravo_test::kWaitMs));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(1, 1)).center());
  EXPECT_EQ(page.detailText()->toPlainText(),
            "Index: 1\n\nTime: 2025-03-07 09:05:03.007 \n\nProtocol: RTCM3\n\nSize: 8\n\n"
            "HEX Data: 24 47 50 3C 62 3E 0D 0A\n\nASCII Data: $GP<b>\n\n\nRemark: \n");
}

TEST(PacketToolTip, ShowsTheCellAsCharacters) {
  EXPECT_EQ(packetToolTipText("<b>x</b> & y"),
            "<span style=\"white-space:pre\">&lt;b&gt;x&lt;/b&gt; &amp; y</span>");
}

TEST_F(PacketTable, FieldTreeValuesAreQuotedInTheirColour) {
  QStandardItemModel tree;
  tree.appendRow({new QStandardItem(QStringLiteral("lat")), new QStandardItem(QStringLiteral("45.87"))});
  tree.appendRow({new QStandardItem(QStringLiteral("group")), new QStandardItem()});
  QTreeView view;
  view.setItemDelegate(new Protocol_Console_Delegate(&view));
  view.setModel(&tree);
  view.resize(300, 120);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, dravo_test::kWaitMs));
  const QImage picture = view.viewport()->grab().toImage();
  const auto coloured = [&](const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        if (picture.pixelColor(x, y) == Protocol_Console_Delegate::kValueColour) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(coloured(view.visualRect(tree.index(0, 1))));
  EXPECT_FALSE(coloured(view.visualRect(tree.index(0, 0))));
  EXPECT_FALSE(coloured(view.visualRect(tree.index(1, 1))));  // no value: drawn as usual
}

}  // namespace

// The console's packet table shows a picked row's field tree, rebuilt from the row's bytes; the next pick
// replaces it. Pictures of the detail pane: a GGA tree of the ZED-F9P capture and an MSM7 tree of the ZED-F9T
// base-station stream, expanded.
#include <QFile>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "base_table_view.h"
#include "console_fixture.h"
#include "dravo_com.h"
#include "field_tree_dump.h"
#include "packet_rows.h"
#include "screens.h"
#include "table_view_model.h"
#include "table_view_ui.h"
#include "wait_bound.h"

namespace {

const QDateTime kReceived(QDate(2019, 4, 12), QTime(0, 39, 56, 0));
// The delegate draws values quoted and in italics, wider than the text a column is sized to.
constexpr int kQuotesWidth = 24;

field_tree::Frame firstOf(const QVector<field_tree::Frame>& frames, const QString& kind) {
  for (const field_tree::Frame& frame : frames) {
    if (frame.kind == kind) return frame;
  }
  ADD_FAILURE() << "no " << kind.toStdString();
  return {};
}

QByteArray capture(const char* path) {
  QFile file(QStringLiteral(LUMO_TEST_DATA_DIR "/") + QLatin1String(path));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
  return file.readAll();
}

// The packet rows the main window makes of the first GGA and the first MSM7 of the captures.
QVector<table_view_s> packetRows() {
  const field_tree::Frame gga =
      firstOf(field_tree::sentencesOf(capture("gpsd/ublox-zed-f9p-nmea.log")), QStringLiteral("$GNGGA"));
  const field_tree::Frame msm7 =
      firstOf(field_tree::rtcm3FramesOf(capture("gpsd/ublox-zed-f9t-rtcm3.log")), QStringLiteral("1077"));
  auto sentence = std::make_unique<LUMO_NMEA_Base_T>();
  LUMO_Get_NMEA_Base(sentence.get(), gga.bytes.constData(), static_cast<uint16_t>(gga.bytes.size()));
  auto message = std::make_unique<LUMO_RTCM3_MSG_Base_T>();
  LUMO_Get_RTCM3_Base(message.get(), reinterpret_cast<const uint8_t*>(msm7.bytes.constData()),
                      static_cast<uint16_t>(msm7.bytes.size()));
  return {makeNmeaRow(*sentence, kReceived), makeRtcmRow(*message, kReceived)};
}

class PacketFieldTree : public console_test::ConsoleTest {
 protected:
  void click(base_table_view* table, int row) {
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(row, 1)).center());
  }

  QString firstValue(const QTreeView* tree) { return tree->model()->index(0, 1).data().toString(); }

  void saveExpanded(Table_view_ui* page, const QString& name) {
    QTreeView* tree = page->fieldTree();
    tree->expandAll();
    for (int column = 0; column < tree->model()->columnCount(); ++column) {
      tree->resizeColumnToContents(column);
      tree->setColumnWidth(column, tree->columnWidth(column) + kQuotesWidth);
    }
    EXPECT_TRUE(saveScreen(tree->parentWidget(), name));
  }
};

TEST_F(PacketFieldTree, APickedRowShowsItsTreeAndTheNextPickReplacesIt) {
  DRAVO_COM window;
  auto* tabs = window.findChild<QTabWidget*>();
  auto* page = window.findChild<Table_view_ui*>();
  tabs->setCurrentWidget(page);
  window.resize(1400, 1300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, dravo_test::kWaitMs));
  page->splitter()->setSizes({500, 900});
  qobject_cast<QSplitter*>(page->fieldTree()->parentWidget())->setSizes({1000, 250});
  window.insertRows(packetRows());
  base_table_view* table = page->table();
  ASSERT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() == 2; }, dravo_test::kWaitMs));
  QTreeView* tree = page->fieldTree();
  EXPECT_EQ(tree->model()->rowCount(), 0);

  click(table, 0);
  EXPECT_EQ(firstValue(tree), "NMEA-GGA");
  EXPECT_EQ(tree->model()->rowCount(), 15);
  saveExpanded(page, QStringLiteral("packet-detail-gga"));

  click(table, 1);
  EXPECT_EQ(firstValue(tree), "RTCM-1077");
  EXPECT_EQ(tree->model()->index(10, 1).data().toString(), "[] 9 items");
  saveExpanded(page, QStringLiteral("packet-detail-msm7"));

  // Clearing the table leaves the last tree on display.
  window.clearAll();
  EXPECT_EQ(firstValue(tree), "RTCM-1077");
}

}  // namespace

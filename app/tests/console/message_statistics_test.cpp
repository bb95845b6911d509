// "Message Statistics": one row per kind of message, counted as packets are handed over.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>

#include "console_fixture.h"
#include "message_detail_pane.h"
#include "nmea_sentence.hpp"
#include "qmsg_status_view_ui.h"
#include "wait_bound.h"

namespace {

const QDateTime kStart(QDate(2024, 5, 17), QTime(9, 30, 12, 45));

MsgStatisticsItem packet(int protocol, const QString& type, const QByteArray& data, int atMs = 0) {
  MsgStatisticsItem item;
  item.time = kStart.addMSecs(atMs);
  item.protocol = protocol;
  item.type = type;
  item.data = data;
  return item;
}

MsgStatisticsItem nmea(const QByteArray& sentence) { return packet(dv_global::NMEA, QString(), sentence); }
MsgStatisticsItem rtcm(const QString& type) { return packet(dv_global::RTCM3, type, QByteArray("\xD3\x00", 2)); }

QString cell(const QMsgStatisticsModel& model, int row, int column) {
  return model.index(row, column).data().toString();
}

QList<qint64> counts(const QMsgStatisticsModel& model) {
  QList<qint64> found;
  for (int row = 0; row < model.rowCount(); ++row) found << model.row(row).count;
  return found;
}

TEST(MessageKind, GsvAndGsaKeysReadTheirFieldsAndMissingOnesAreZero) {
  struct Case {
    QByteArray sentence;
    GsvKey gsv;
    int gsa;
  } cases[] = {
      {"$GPGSV,3,2,11,05,40,100,45*7A", {3, 2, 0}, 0},
      {"$GPGSV,3,2,11,05,40,100,45,1*7A", {3, 2, 1}, 1},
      {"$GAGSV,1,1,00,7*73", {1, 1, 7}, 7},
      {"$GPGSV,x,,", {0, 0, 0}, 0},
      {"$GPGSV", {0, 0, 0}, 0},
      {"$GNGSA,A,3,01,02,,,,,,,,,,,1.0,0.9,0.5,4*3C", {0, 3, 4}, 4},
      {"$GNGSA,A,3,01,02,,,,,,,,,,,1.0,0.9,0.5*3C", {0, 3, 0}, 0},
      // A last field with two stars, or none, names no identifier.
      {"$GNGSA,A,4*1*2", {0, 0, 0}, 0},
      {"$GNGSA,A,4", {0, 4, 0}, 0},
  };
  for (const Case& c : cases) {
    const GsvKey key = gsvKey(c.sentence);
    EXPECT_EQ(key.total, c.gsv.total) << c.sentence.constData();
    EXPECT_EQ(key.number, c.gsv.number) << c.sentence.constData();
    EXPECT_EQ(key.signal, c.gsv.signal) << c.sentence.constData();
    EXPECT_EQ(gsaKey(c.sentence), c.gsa) << c.sentence.constData();
  }
}

TEST(MessageStatistics, PacketsOfOneKindShareARowInOrderOfFirstAppearance) {
  struct Case {
    const char* what;
    QVector<MsgStatisticsItem> packets;
    QList<qint64> counts;
  } cases[] = {
      {"GSV groups per sentence number, a second cycle adds to them",
       {nmea("$GPGSV,3,1,11*00"), nmea("$GPGSV,3,2,11*00"), nmea("$GPGSV,3,3,11*00"), nmea("$GPGSV,3,1,12*00"),
        nmea("$GPGSV,3,2,12*00"), nmea("$GPGSV,3,3,12*00")},
       {2, 2, 2}},
      {"GSV per talker and per signal",
       {nmea("$GPGSV,1,1,01,1*00"), nmea("$GLGSV,1,1,01,1*00"), nmea("$GPGSV,1,1,01,8*00"),
        nmea("$GPGSV,1,1,02,1*00")},
       {2, 1, 1}},
      {"GSA per system under one talker",
       {nmea("$GNGSA,A,3,,,,,,,,,,,,,1,1,1,1*00"), nmea("$GNGSA,A,3,,,,,,,,,,,,,1,1,1,4*00"),
        nmea("$GNGSA,A,3,,,,,,,,,,,,,2,2,2,1*00")},
       {2, 1}},
      {"other sentences per address field, proprietary ones too",
       {nmea("$GPGGA,1*00"), nmea("$PSTMDR1,1*00"), nmea("$PSTMDRCAL,1*00"), nmea("$GPGGA,2*00"),
        nmea("$PSTMDRCAL")},
       {2, 1, 2}},
      {"RTCM 3 per type",
       {rtcm("1077"), rtcm("1005"), rtcm("1077"), packet(dv_global::RBX, "1077", "\xB5\x62")},
       {2, 1, 1}},
  };
  for (const Case& c : cases) {
    QMsgStatisticsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const MsgStatisticsItem& item : c.packets) model.addPacket(item);
    EXPECT_EQ(counts(model), c.counts) << c.what;
    for (int row = 0; row < model.rowCount(); ++row) EXPECT_EQ(model.row(row).index, row) << c.what;
  }
}

TEST(MessageStatistics, ARowKeepsTheLatestFrameAndTheIntervalOfItsLastTwoArrivals) {
  QMsgStatisticsModel model;
  model.addPacket(packet(dv_global::NMEA, "GGA", "$GPGGA,1*00\r\n"));
  EXPECT_EQ(cell(model, 0, QMsgStatisticsModel::Number), "1");
  EXPECT_EQ(cell(model, 0, QMsgStatisticsModel::Delay), "0");
  model.addPacket(packet(dv_global::NMEA, "GGA", "$GPGGA,2*00 \r\n", 250));
  model.addPacket(packet(dv_global::RTCM3, "1005", QByteArray("\xD3\x00\x13\x3e", 4), 300));
  EXPECT_EQ(cell(model, 0, QMsgStatisticsModel::Index), "0");
  EXPECT_EQ(cell(model, 0, QMsgStatisticsModel::Time), "05-17 09:30:12.295");
  EXPECT_EQ(cell(model, 0, QMsgStatisticsModel::Protocol), "NMEA");
  EXPECT_EQ(cell(model, 0, QMsgStatisticsModel::MsgType), "GGA");
  EXPECT_EQ(cell(model, 0, QMsgStatisticsModel::Data), "$GPGGA,2*00");
  EXPECT_EQ(cell(model, 0, QMsgStatisticsModel::Number), "2");
  EXPECT_EQ(cell(model, 0, QMsgStatisticsModel::Delay), "250");
  EXPECT_EQ(cell(model, 1, QMsgStatisticsModel::Data), "D300133E");
  EXPECT_EQ(model.headerData(QMsgStatisticsModel::Delay, Qt::Horizontal).toString(), "Delay(ms)");
  EXPECT_TRUE(model.headerData(7, Qt::Horizontal).toString().isEmpty());

  model.clearAll();
  EXPECT_EQ(model.rowCount(), 0);
  model.addPacket(rtcm("1077"));
  EXPECT_EQ(model.row(0).index, 0);
  EXPECT_EQ(model.row(0).count, 1);
}

class StatisticsView : public console_test::ConsoleTest {};

TEST_F(StatisticsView, CopyAllPutsTheHeaderAndOneLinePerRowAndAPickedRowShowsItsDetails) {
  const QByteArray gga = QByteArray::fromStdString(
      nmea_sentence("GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,"));
  QMSGStatusViewUI view;
  view.addPacket(packet(dv_global::NMEA, "GGA", "$GPGGA,1*00"));
  view.addPacket(packet(dv_global::NMEA, "GGA", gga, 1000));
  view.addPacket(packet(dv_global::RTCM3, "1005", QByteArray("\xD3\x00", 2), 1500));
  view.copyAll();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "Index\tTime\tProtocol\tMsgType\tDisplayData\tNumber\tDelay\r\n"
            "0\t05-17 09:30:13.045\tNMEA\tGGA\t" + gga + "\t2\t1000\r\n"
            "1\t05-17 09:30:13.545\tRTCM3\t1005\tD300\t1\t0\r\n");

  view.resize(900, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, dravo_test::kWaitMs));
  QTreeView* tree = view.statisticsTree();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(view.model()->index(0, 1)).center());
  EXPECT_EQ(view.detailPane()->detailText()->toPlainText(),
            "Index: 0\n\nTime: 2024-05-17 09:30:13.045 \n\nProtocol: NMEA\n\nSize: " + QString::number(gga.size()) +
                "\n\nHEX Data: " + gga.toHex().toUpper() + "\n\nASCII Data: " + gga + "\n");
  EXPECT_EQ(view.detailPane()->fieldTree()->model()->index(0, 1).data().toString(), "NMEA-GGA");
}

}  // namespace

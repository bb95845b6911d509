#include "table_view_model.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include "dv_global.h"

namespace {

table_view_s modelRow(const QByteArray& data, int protocol = dv_global::NMEA) {
  table_view_s r;
  r.Time = QDateTime(QDate(2025, 3, 7), QTime(9, 5, 3, 7));
  r.Protocol = protocol;
  r.Type = QStringLiteral("GGA");
  r.Size = static_cast<uint>(data.size());
  r.HEX = QString::fromLatin1(data.toHex(' ').toUpper());
  r.data = data;
  r.Remark = QStringLiteral("r");
  return r;
}

QVector<table_view_s> rows(const QList<QByteArray>& datas) {
  QVector<table_view_s> made;
  for (const QByteArray& data : datas) made << modelRow(data);
  return made;
}

QStringList column(const Table_View_Model& model, int column) {
  QStringList texts;
  for (int r = 0; r < model.rowCount(); ++r) texts << model.data(model.index(r, column)).toString();
  return texts;
}

TEST(TableViewModel, ShowsEachRowAsTextsAndNumbersThem) {
  Table_View_Model model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QVector<table_view_s> arrived = {modelRow(" $GPGGA,1*00\r\n"), modelRow(QByteArray("\xd3\x00", 2), dv_global::RTCM3)};
  model.insertRows(arrived);
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.columnCount(), 8);
  const QStringList headers = {"Index", "Time", "Protocol", "Type", "ASCII", "HEX", "Size", "Remark"};
  for (int c = 0; c < headers.size(); ++c) EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), headers[c]);
  EXPECT_EQ(column(model, Table_View_Model::Index), QStringList({"0", "1"}));
  EXPECT_EQ(column(model, Table_View_Model::Time).first(), "09:05:03.007 ");
  EXPECT_EQ(column(model, Table_View_Model::Protocol), QStringList({"NMEA", "RTCM3"}));
  EXPECT_EQ(column(model, Table_View_Model::ASCII).first(), "$GPGGA,1*00");
  EXPECT_EQ(column(model, Table_View_Model::HEX).last(), "D3 00");
  EXPECT_EQ(column(model, Table_View_Model::Size).last(), "2");
  EXPECT_FALSE(model.data(model.index(0, Table_View_Model::Type), Qt::ForegroundRole).isValid());
  EXPECT_EQ(model.table_data(5).Size, 0u);  // no such row: a default one
  EXPECT_EQ(arrived.first().Index, 0);       // the caller's rows are not numbered

  model.clearAll();
  EXPECT_EQ(model.rowCount(), 0);
  QVector<table_view_s> next = rows({"x"});
  model.insertRows(next);
  EXPECT_EQ(column(model, Table_View_Model::Index), QStringList({"0"}));
}

TEST(TableViewModel, FilterPicksRowsOnArrivalOnly) {
  const QList<QByteArray> frames = {"$GPGGA,1", "$GPRMC,2", "$GNGGA,3", QByteArray("\xd3\x00\x13", 3)};
  const struct {
    const char* pattern;
    bool matchCase;
    QStringList kept;
  } cases[] = {
      {"^24 47", false, {"0", "1", "2"}},  // frames that begin "$G"
      {"gga", false, {"0", "1"}},
      {"gga", true, {}},
      {"D3 00", false, {"0"}},  // the message frame's hexadecimal text
      {"(", false, {"0", "1", "2", "3"}},  // an expression that does not compile lets everything through
  };
  for (const auto& c : cases) {
    Table_View_Model model;
    model.setRugularStr(QString::fromLatin1(c.pattern));
    model.setMatchCase(c.matchCase);
    model.setFilter(true);
    QVector<table_view_s> arrived = rows(frames);
    model.insertRows(arrived);
    EXPECT_EQ(column(model, Table_View_Model::Index), c.kept) << c.pattern;
  }

  // Switching the filter off lets later rows in but brings none of the dropped ones back.
  Table_View_Model model;
  model.setRugularStr(QStringLiteral("RMC"));
  model.setFilter(true);
  QVector<table_view_s> first = rows(frames);
  model.insertRows(first);
  model.setFilter(false);
  QVector<table_view_s> second = rows({"$GPGSV,1"});
  model.insertRows(second);
  EXPECT_EQ(column(model, Table_View_Model::ASCII), QStringList({"$GPRMC,2", "$GPGSV,1"}));
}

}  // namespace

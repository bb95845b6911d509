// What a caster's answer is, however it is cut into reads, and the stations read off a source table.
#include <gtest/gtest.h>

#include "caster_reply.h"

namespace {

using Kind = ntrip::CasterReply::Kind;

const QByteArray kTable = QByteArrayLiteral(
    "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n"
    "CAS;caster.example;2101;Example;Op;0;DEU;50.0;8.0;http://x\r\n"
    "STR;MOUNT1;Frankfurt;RTCM 3.2;1005(10),1077(1);2;GPS+GLO;EXNET;DEU;50.09;8.66;1;0;sNTRIP;none;B;N;5200;misc\r\n"
    "STR;MOUNT2;Berlin;RTCM 3.3;1006(10);2;GPS;EXNET;DEU;52.52;13.40;0;0;sNTRIP;none;B;N;2400;misc\r\n"
    "ENDSOURCETABLE\r\n");

// The bytes in reads of `size` bytes: every mark of an answer falls across reads somewhere.
QList<QByteArray> piecesOf(const QByteArray& bytes, int size) {
  QList<QByteArray> pieces;
  for (int offset = 0; offset < bytes.size(); offset += size) pieces << bytes.mid(offset, size);
  return pieces;
}

struct ReplyCase {
  const char* name;
  QList<QByteArray> chunks;
  Kind kind;
  QByteArray data;  // the stream's first bytes, or the whole table
};

const ReplyCase kReplies[] = {
    {"status line alone", {"ICY 200 OK\r\n"}, Kind::Streaming, ""},
    {"status line split across reads", {"ICY 2", "00 OK", "\r\n"}, Kind::Streaming, ""},
    {"status line without its end waits", {"ICY 200 OK"}, Kind::Pending, ""},
    {"bytes after the status line and one empty line",
     {QByteArray("ICY 200 OK\r\n\r\n\xd3\x00\x13", 17)},
     Kind::Streaming,
     QByteArray("\xd3\x00\x13", 3)},
    {"a second empty line is data", {"ICY 200 OK\r\n\r\n\r\nX"}, Kind::Streaming, "\r\nX"},
    {"table in three reads", {kTable.left(20), kTable.mid(20, 100), kTable.mid(120)}, Kind::SourceTable, kTable},
    {"table in reads of seven bytes", piecesOf(kTable, 7), Kind::SourceTable, kTable},
    {"refusal in reads of five bytes", piecesOf("HTTP/1.0 401 Unauthorized\r\n", 5), Kind::Unauthorized, ""},
    {"stream start in reads of three bytes", piecesOf("ICY 200 OK\r\nabc", 3), Kind::Streaming, "abc"},
    {"table without its end waits", {kTable.left(200)}, Kind::SourceTablePart, ""},
    {"status line of a table alone waits", {"SOURCETABLE 200 OK\r\n"}, Kind::SourceTablePart, ""},
    {"refused credentials", {"HTTP/1.0 401 Unauthorized\r\n\r\n"}, Kind::Unauthorized, ""},
    {"account in use", {"ERROR - LoginOnOtherTerminal\r\n"}, Kind::LoginOnOtherTerminal, ""},
    {"second version answer is not understood",
     {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"},
     Kind::Pending,
     ""},
    {"garbage", {"\x01\x02garbage\xff"}, Kind::Pending, ""},
    {"more than the bound without meaning", {QByteArray(ntrip::kMaxReplyBytes + 1, 'x')}, Kind::TooLong, ""},
    {"table beyond the bound without its end", {"STR;A;" + QByteArray(ntrip::kMaxReplyBytes, 'x')}, Kind::TooLong, ""},
};

TEST(CasterReply, ClassifiesWhatTheCasterSentSoFar) {
  for (const ReplyCase& c : kReplies) {
    ntrip::CasterReply reply;
    reply.restart();
    ntrip::CasterReply::Verdict verdict;
    for (const QByteArray& chunk : c.chunks) verdict = reply.add(chunk);
    EXPECT_EQ(verdict.kind, c.kind) << c.name;
    EXPECT_EQ(verdict.data, c.data) << c.name;
  }
}

TEST(CasterReply, TableCutOffByTheCloseCountsWithoutItsEnd) {
  ntrip::CasterReply reply;
  reply.add(kTable.left(200));
  const ntrip::CasterReply::Verdict verdict = reply.closed();
  EXPECT_EQ(verdict.kind, Kind::SourceTable);
  EXPECT_FALSE(verdict.ended);
  EXPECT_EQ(verdict.data, kTable.left(200));
}

TEST(CasterReply, RestartForgetsTheEarlierAnswer) {
  ntrip::CasterReply reply;
  reply.add("HTTP/1.0 401 Unauthorized\r\n");
  reply.restart();
  EXPECT_EQ(reply.add("ICY 200 OK\r\n").kind, Kind::Streaming);
}

TEST(MountPoints, SecondFieldOfEveryStationRecordThatHasOne) {
  const QString table =
      QString::fromLatin1(kTable) + QStringLiteral("STR\r\nSTR;\r\nSTRX;NOPE;1\r\nNET;STR;x\r\nSTR;SHORT\r\n");
  EXPECT_EQ(ntrip::mountPoints(table), (QStringList{"MOUNT1", "MOUNT2", "SHORT"}));
}

struct RowCase {
  const char* name;
  QString line;
  std::optional<QStringList> row;
};

QString fields(int count) {
  QStringList list{QStringLiteral("STR")};
  for (int i = 0; i < count; ++i) list << QString::number(i);
  return list.join(QLatin1Char(';'));
}

QStringList numbers(std::initializer_list<int> values) {
  QStringList list;
  for (int value : values) list << QString::number(value);
  return list;
}

TEST(MountTableRow, CellsFromStationRecords) {
  const RowCase cases[] = {
      {"complete record: fifteen cells without generator, authentication and misc", fields(18) + "\r",
       numbers({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 16})},
      {"fourteen fields lose the generator and the last field only", fields(14),
       numbers({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})},
      {"thirteen fields lose the last field only", fields(13), numbers({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})},
      {"longer records keep their extra cells", fields(20),
       numbers({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 16, 17, 18})},
      {"the tag alone gives no row", QStringLiteral("STR"), std::nullopt},
      {"other records give no row", QStringLiteral("CAS;host;2101"), std::nullopt},
      {"the tag must stand alone", QStringLiteral("STRING;a;b"), std::nullopt},
  };
  for (const RowCase& c : cases) EXPECT_EQ(ntrip::mountTableRow(c.line), c.row) << c.name;
}

}  // namespace

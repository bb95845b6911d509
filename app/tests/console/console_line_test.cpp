#include "console_line.h"

#include <gtest/gtest.h>

#include "console_fixture.h"

namespace {

using console_test::chunk;
using console_test::kStamp;

TEST(ConsoleLine, HeaderNamesStampSourceDirectionAndLength) {
  struct Case {
    DataStruct data;
    QString stamp;
    QString header;
  } cases[] = {
      {chunk(QByteArray(70, 'x')), consoleStamp(kStamp), "[09:30:12.045 Uart Rx:0070 B] "},
      {chunk(QByteArray(12345, 'x')), consoleStamp(kStamp), "[09:30:12.045 Uart Rx:12345 B] "},
      {chunk("AT\r\n", dv_global::Write), consoleStamp(kStamp), "[09:30:12.045 Uart Tx:0004 B] "},
      {chunk("x", dv_global::Read, dv_global::File), QString(), "[File Rx:0001 B] "},
      {chunk(QByteArray(), dv_global::Write, dv_global::IOType_None), QString(), "[IOType_None Tx:0000 B] "},
  };
  for (const Case& c : cases) EXPECT_EQ(consoleHeader(c.data, c.stamp), c.header);
}

TEST(ConsoleLine, PayloadInEachForm) {
  struct Case {
    QByteArray bytes;
    dv_global::EncodingFormat format;
    QString text;
  } cases[] = {
      {"\x24", dv_global::Bin, "00100100 "},
      {"\x0d\x0a", dv_global::Bin, "00001101 00001010 "},
      {"\x0d\x0a", dv_global::Hex, "0D 0A"},
      {"$GN\xff", dv_global::Hex, "24 47 4E FF"},
      {"$GN\r\n", dv_global::Ascii, "$GN\r\n"},
      {QByteArray("a\0\xe9", 3), dv_global::Ascii, QString::fromLatin1("a\0\xe9", 3)},
      {QByteArray(), dv_global::Hex, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(consolePayload(c.bytes, c.format), c.text) << c.text.toStdString();
}

TEST(ConsoleLine, FileKeyFromSearchText) {
  struct Case {
    QString search;
    QString key;
  } cases[] = {
      {"GGA", "GGA"},     {"(RMC)", "RMC"}, {"$G", "null"},        {"", "null"},
      {"(../x)", ".._x"}, {"(..)", "null"}, {"G/../x", "G_.._x"}, {"^(GGA|RMC)", "GGA_RMC"},
  };
  for (const Case& c : cases) EXPECT_EQ(filteredLogKey(c.search), c.key) << c.search.toStdString();
}

TEST(ConsoleLine, FilePathJoinsModuleTimeAndKey) {
  EXPECT_EQ(filteredLogPath("HX1T(03)", kStamp, "GGA"), "./logFile/HX1T(03)0517_093012_GGA.log");
  EXPECT_EQ(filteredLogPath("../up", kStamp, "null"), "./logFile/.._up0517_093012_null.log");
}

}  // namespace

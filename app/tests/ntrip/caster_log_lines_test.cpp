#include "caster_log_lines.h"

#include <gtest/gtest.h>

#include "qt_printers.h"

namespace {

TEST(CasterLogLines, JoinsLinesAcrossReadsAndStripsOnlyTheLineEnd) {
  CasterLogLines lines;
  EXPECT_TRUE(lines.take("2024-01-02 03:04:05,678 - INFO - Add a mount point M1 10.0.0.1:5").isEmpty());
  EXPECT_EQ(lines.take("0\r\nsecond\nthird\r\n\r\nfour"),
            QStringList({"2024-01-02 03:04:05,678 - INFO - Add a mount point M1 10.0.0.1:50", "second", "third"}));
  EXPECT_EQ(lines.take("\n"), QStringList({"four"}));
  EXPECT_EQ(lines.take(QByteArray("cut\0here\n", 9)), QStringList({"cut"}));
}

TEST(CasterLogLines, TakesAnEndlessPieceAsALine) {
  CasterLogLines lines;
  const QStringList taken = lines.take(QByteArray(kMaxCasterLogLine + 1, 'x'));
  ASSERT_EQ(taken.size(), 1);
  EXPECT_EQ(taken.at(0).size(), kMaxCasterLogLine + 1);
  EXPECT_EQ(lines.take("y\n"), QStringList({"y"}));
}

TEST(CasterLogLines, ReadsTheFourPhrases) {
  struct Case {
    const char* line;
    CasterLogEvent::Kind kind;
    const char* secondLast;
    const char* last;
  };
  const Case cases[] = {
      {"2024-01-02 03:04:05,678 - INFO - Add a mount point M1 10.0.0.1:50", CasterLogEvent::MountAdded, "M1",
       "10.0.0.1:50"},
      {"2024-01-02 03:04:05,678 - INFO - Add a NTRIP Client  M1   10.0.0.2:7", CasterLogEvent::ClientAdded, "M1",
       "10.0.0.2:7"},
      {"2024-01-02 03:04:05,678 - DEBUG_2 - Client disconnect 10.0.0.2:7", CasterLogEvent::ClientLeft, "",
       "10.0.0.2:7"},
      {"2024-01-02 03:04:05,678 - INFO - Server disconnect 10.0.0.1:50", CasterLogEvent::ServerLeft, "",
       "10.0.0.1:50"},
      {"2024-01-02 03:04:05,678 - INFO - Caster listening on 127.0.0.1:9999", CasterLogEvent::None, "", ""},
      {"2024-01-02 03:04:05 - INFO - Add a mount point M1 10.0.0.1:50", CasterLogEvent::None, "", ""},
      {"x 2024-01-02 03:04:05,678 - INFO - Add a mount point M1 a", CasterLogEvent::None, "", ""},
      {"2024-01-02 03:04:05,678 - WARNING - add a mount point M1 a", CasterLogEvent::None, "", ""},
      {"", CasterLogEvent::None, "", ""},
  };
  for (const Case& c : cases) {
    const CasterLogEvent event = readCasterLogLine(QString::fromLatin1(c.line));
    EXPECT_EQ(event.kind, c.kind) << c.line;
    EXPECT_EQ(event.secondLast, QString::fromLatin1(c.secondLast)) << c.line;
    EXPECT_EQ(event.last, QString::fromLatin1(c.last)) << c.line;
    EXPECT_EQ(event.time, event.kind == CasterLogEvent::None ? "" : "2024-01-02 03:04:05,678") << c.line;
  }
}

}  // namespace

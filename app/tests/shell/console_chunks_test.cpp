#include "console_chunks.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

struct Case {
  const char* name;
  QByteArray bytes;
  QList<int> chunkSizes;
  int heldSize;
};

TEST(ConsoleChunks, LinesGoOutWholeAndOnlyShortRemaindersWait) {
  const QByteArray noFeed1000(1000, 'x');
  const Case cases[] = {
      {"line and remainder", "AB\nDE", {3}, 2},
      {"two lines", "A\r\nB\r\n", {3, 3}, 0},
      {"exactly the limit waits", noFeed1000, {}, 1000},
      {"one over goes at once", noFeed1000 + "y", {1001}, 0},
      {"long stretch in pieces", QByteArray(2500, 'x'), {1001, 1001}, 498},
      {"a long line is not cut", QByteArray(1400, 'x') + "\nZ", {1401}, 1},
      {"piece then line", QByteArray(1500, 'x') + "\n", {1501}, 0},
      {"nothing", QByteArray(), {}, 0},
  };
  for (const Case& c : cases) {
    const ConsoleChunks cut = cutConsoleChunks(c.bytes);
    QList<int> sizes;
    int next = 0;  // the chunks follow each other without a gap
    for (const ConsoleChunk& chunk : cut.chunks) {
      EXPECT_EQ(chunk.from, next) << c.name;
      sizes << chunk.size;
      next = chunk.from + chunk.size;
    }
    EXPECT_EQ(sizes, c.chunkSizes) << c.name;
    EXPECT_EQ(cut.held.size(), c.heldSize) << c.name;
    EXPECT_EQ(c.bytes.mid(next), cut.held) << c.name;
  }
}

TEST(ConsoleChunks, AHeldRemainderCompletesWithTheNextBytes) {
  const ConsoleChunks first = cutConsoleChunks("AB\nDE");
  ASSERT_EQ(first.held, QByteArray("DE"));
  const ConsoleChunks second = cutConsoleChunks(first.held + "FG\n");
  ASSERT_EQ(second.chunks.size(), 1);
  EXPECT_EQ(second.chunks[0].size, 5);
  EXPECT_TRUE(second.held.isEmpty());
}

}  // namespace

namespace {

TEST(ConsoleChunks, OnlyTheNewestChunksAreMadeWhenFewerAreKept) {
  const ConsoleChunks cut = cutConsoleChunks("A\nB\r\nC\nD", 2);
  EXPECT_EQ(cut.skipped, 1);
  ASSERT_EQ(cut.chunks.size(), 2);
  EXPECT_EQ(cut.chunks[0].from, 2);  // "B\r\n"
  EXPECT_EQ(cut.chunks[0].size, 3);
  EXPECT_EQ(cut.chunks[1].from, 5);  // "C\n"
  EXPECT_EQ(cut.chunks[1].size, 2);
  EXPECT_EQ(cut.held, QByteArray("D"));
  EXPECT_EQ(cutConsoleChunks("A\nB\n", 5).skipped, 0);
}

}  // namespace

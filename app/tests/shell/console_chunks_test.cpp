#include "console_chunks.h"

#include <gtest/gtest.h>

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
    QByteArray joined;
    for (const QByteArray& chunk : cut.chunks) {
      sizes << chunk.size();
      joined += chunk;
    }
    EXPECT_EQ(sizes, c.chunkSizes) << c.name;
    EXPECT_EQ(cut.held.size(), c.heldSize) << c.name;
    EXPECT_EQ(joined + cut.held, c.bytes) << c.name;
  }
}

TEST(ConsoleChunks, AHeldRemainderCompletesWithTheNextBytes) {
  const ConsoleChunks first = cutConsoleChunks("AB\nDE");
  ASSERT_EQ(first.held, QByteArray("DE"));
  const ConsoleChunks second = cutConsoleChunks(first.held + "FG\n");
  EXPECT_EQ(second.chunks, QByteArrayList({"DEFG\n"}));
  EXPECT_TRUE(second.held.isEmpty());
}

}  // namespace

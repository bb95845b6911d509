#include "dispatch_inbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

table_view_s row(const char* type) {
  table_view_s r;
  r.Type = QString::fromLatin1(type);
  return r;
}

QStringList types(const QVector<table_view_s>& rows) {
  QStringList names;
  for (const table_view_s& r : rows) names << r.Type;
  return names;
}

TEST(DispatchInbox, TasksKeepTheirPlaceAmongTheRows) {
  int wakes = 0;
  DispatchInbox inbox([&wakes] { ++wakes; }, 100, 100);
  std::vector<std::string> ran;
  inbox.addRow(row("a"));
  inbox.addTask([&ran] { ran.push_back("after a"); });
  inbox.addRow(row("b"));
  inbox.addRow(row("c"));
  inbox.addTask([&ran] { ran.push_back("after c"); });
  inbox.replaceTask(DispatchInbox::LatestGga, [&ran] { ran.push_back("old gga"); });
  inbox.replaceTask(DispatchInbox::LatestGga, [&ran] { ran.push_back("new gga"); });
  EXPECT_EQ(wakes, 1);  // one batch, one wake

  DispatchInbox::Batch batch = inbox.take();
  EXPECT_EQ(types(batch.rows), QStringList({"a", "b", "c"}));
  ASSERT_EQ(batch.tasks.size(), 2u);
  EXPECT_EQ(batch.tasks[0].rowsBefore, 1);
  EXPECT_EQ(batch.tasks[1].rowsBefore, 3);
  for (auto& ordered : batch.tasks) ordered.task();
  for (auto& task : batch.latest) task();
  EXPECT_EQ(ran, (std::vector<std::string>{"after a", "after c", "new gga"}));

  EXPECT_TRUE(inbox.take().isEmpty());
  inbox.addRow(row("d"));
  EXPECT_EQ(wakes, 2);  // the next batch wakes again
}

TEST(DispatchInbox, AFloodKeepsTheNewestAndCountsTheRest) {
  DispatchInbox inbox({}, 3, 2);
  for (const char* name : {"a", "b"}) inbox.addRow(row(name));
  inbox.addTask([] {});
  for (const char* name : {"c", "d", "e", "f"}) inbox.addRow(row(name));
  EXPECT_EQ(inbox.droppedRows(), 0u);  // up to twice the bound wait
  inbox.addRow(row("g"));
  inbox.addTask([] {});
  inbox.addTask([] {});
  const DispatchInbox::Batch batch = inbox.take();
  EXPECT_EQ(types(batch.rows), QStringList({"e", "f", "g"}));
  EXPECT_EQ(inbox.droppedRows(), 4u);
  EXPECT_EQ(inbox.droppedTasks(), 1u);
  ASSERT_EQ(batch.tasks.size(), 2u);
  EXPECT_EQ(batch.tasks[0].rowsBefore, 3);
}

// Rows given back are let go by the thread that adds, which made them, not by the thread that gives them back.
TEST(DispatchInbox, RowsGivenBackAreFreedByTheAddingThread) {
  DispatchInbox inbox({}, 10, 10);
  const struct {
    const char* legend;
    std::function<void()> add;
  } adds[] = {{"a row", [&inbox] { inbox.addRow(row("next")); }}, {"a task", [&inbox] { inbox.addTask([] {}); }}};
  for (const auto& add : adds) {
    SCOPED_TRACE(add.legend);
    QByteArray frame("$GPGGA,1*00\r\n");
    QVector<table_view_s> done(2);
    done[1].data = frame;
    inbox.giveBack(std::move(done));
    EXPECT_FALSE(frame.isDetached());  // the inbox still holds the row
    std::thread adding(add.add);
    adding.join();
    EXPECT_TRUE(frame.isDetached());
  }
}

// Rows given back, and rows that gave way in a flood, stay with the adding thread as spares, up to the bound
// of rows; a row whose strings are shared elsewhere is only let go.
TEST(DispatchInbox, RowsNoLongerNeededBecomeTheSparesOfTheAddingThread) {
  DispatchInbox inbox({}, 2, 10);
  EXPECT_TRUE(inbox.spareRow().HEX.isNull());

  QVector<table_view_s> done(4);
  for (table_view_s& r : done) r.HEX = QString::fromLatin1("24 47");
  const QString shared = done[3].HEX;  // the row's text is someone else's too
  const QChar* kept = done[0].HEX.constData();
  inbox.giveBack(std::move(done));
  inbox.addRow(row("a"));
  const table_view_s first = inbox.spareRow();
  const table_view_s second = inbox.spareRow();
  EXPECT_TRUE(first.HEX.constData() == kept || second.HEX.constData() == kept);
  EXPECT_FALSE(first.HEX.isNull());
  EXPECT_FALSE(second.HEX.isNull());
  EXPECT_TRUE(inbox.spareRow().HEX.isNull());  // no more than the bound of rows
  EXPECT_TRUE(shared.isDetached());

  // A flood: beyond twice the bound the oldest rows give way, and become spares.
  for (int i = 0; i < 5; ++i) {
    table_view_s added = row("flood");
    added.HEX = QStringLiteral("0%1").arg(i);
    inbox.addRow(std::move(added));
  }
  EXPECT_EQ(inbox.droppedRows(), 3u);
  EXPECT_EQ(inbox.spareRow().HEX, "01");
}

// Emptied vectors given back hold the rows of the next takes in the room they already have, the roomiest
// first, as long as their room together stays within the bound of rows; the rest are let go.
TEST(DispatchInbox, EmptiedVectorsGivenBackHoldTheNextBatches) {
  DispatchInbox inbox({}, 100, 10);
  std::vector<const table_view_s*> given;
  for (const int room : {40, 50, 30}) {  // the last passes the bound of 100 rows
    QVector<table_view_s> done;
    done.reserve(room);
    done.append(row("done"));
    given.push_back(done.constData());
    inbox.giveBack(std::move(done));
  }
  inbox.addRow(row("a"));  // the adding thread takes in what was given back
  inbox.take();
  for (const std::size_t kept : {1, 0}) {
    inbox.addRow(row("next"));
    const DispatchInbox::Batch batch = inbox.take();
    EXPECT_EQ(types(batch.rows), QStringList({"next"}));
    EXPECT_EQ(batch.rows.constData(), given[kept]);
  }
  inbox.addRow(row("last"));
  EXPECT_LT(inbox.take().rows.capacity(), 30);
}

TEST(DispatchInbox, DiscardDropsEverythingWaiting) {
  DispatchInbox inbox({}, 10, 10);
  inbox.addRow(row("a"));
  inbox.addTask([] {});
  inbox.replaceTask(DispatchInbox::LatestPrvl, [] {});
  inbox.discard();
  EXPECT_TRUE(inbox.take().isEmpty());
  EXPECT_EQ(inbox.droppedRows(), 0u);
}

}  // namespace

// What the parser thread makes of frames, on its way to the GUI thread: packet rows, and in order with them
// the results the GUI thread acts on (replies, version texts, epoch data) as tasks to run there. The parser
// thread never waits for the GUI thread: it appends under a lock that the GUI thread holds only to take
// everything out at once, and it wakes the GUI thread once per batch, not once per frame. Under a flood the
// oldest tasks give way beyond their bound, and the oldest rows beyond twice theirs (trimmed then to their
// bound, so that a flood costs one trim per bound of rows); what gave way is counted in the program log. Rows
// the GUI thread is done with come back here and stay with the adding thread, which made them: their room serves
// the next rows it builds (`spareRow`), and what the spares cannot hold is freed there; the room of emptied
// vectors serves the next batches, so that the rows of a flood need not grow a vector again and again. A large
// block asked of the allocator on the adding thread costs far more than its size suggests: it first sorts
// every small block that thread freed.
#pragma once

#include <QVector>
#include <array>
#include <deque>
#include <utility>
#include <functional>
#include <mutex>
#include <vector>

#include "drop_counter.h"
#include "table_view_s.h"

class DispatchInbox {
 public:
  using Task = std::function<void()>;
  // Results of which only the newest counts (the last GGA, the latest PRVL values, ...): a pending one is
  // replaced by the next, and they run after the batch's ordered tasks.
  enum Slot { LatestGga, LatestPrvl, LatestPstm, RtcmSource, kSlotCount };

  struct Batch {
    QVector<table_view_s> rows;
    // In order; each runs once the rows that came before it have been handed on.
    struct OrderedTask {
      int rowsBefore;
      Task task;
    };
    std::vector<OrderedTask> tasks;
    std::vector<Task> latest;
    bool isEmpty() const { return rows.isEmpty() && tasks.empty() && latest.empty(); }
  };

  // `wake` runs on the adding thread whenever something arrives in an empty inbox; `maxRows` and `maxTasks`
  // bound what waits.
  DispatchInbox(std::function<void()> wake, int maxRows, int maxTasks);

  // The adding thread (one only).
  void addRow(table_view_s row);
  void addTask(Task task);
  void replaceTask(Slot slot, Task task);

  // Any thread: everything waiting, in order; the inbox is empty afterwards.
  Batch take();
  // Any thread: drops everything waiting without counting it (the user cleared).
  void discard();
  // Any thread: rows that were taken and are no longer needed. The adding thread keeps them as spares, or frees
  // them, when it next adds something.
  void giveBack(QVector<table_view_s>&& rows);
  // The adding thread: a row no longer needed, whose strings' room the next row built can reuse (rows given
  // back or given way); an empty row when there is none.
  table_view_s spareRow();

  quint64 droppedRows() const { return m_rowDrops.total(); }
  quint64 droppedTasks() const { return m_taskDrops.total(); }

 private:
  struct PendingTask {
    quint64 rowsBefore;  // rows added before the task, counted from the first row ever added
    Task task;
  };
  // Under the lock: drops the oldest rows and tasks beyond their bounds; returns how many of each.
  std::pair<quint64, quint64> trim();
  // Under the lock: true when the caller must wake the GUI thread.
  bool markWaiting();
  // The adding thread, outside the lock: keeps the rows given back as spares or frees them, and keeps the
  // roomiest emptied vectors.
  void recycle(std::vector<QVector<table_view_s>>& givenBack);
  // The adding thread: keeps the first `count` of `rows` as spares, those worth keeping, while there is room.
  void keepSpares(QVector<table_view_s>& rows, int count);
  void wakeIf(bool needed);

  const std::function<void()> m_wake;
  const std::size_t m_maxRows;
  const std::size_t m_maxTasks;
  std::mutex m_mutex;
  QVector<table_view_s> m_rows;
  quint64 m_rowsAdded = 0;  // every row ever added; the oldest waiting one is m_rowsAdded - m_rows.size()
  std::deque<PendingTask> m_tasks;
  std::array<Task, kSlotCount> m_latest;
  std::vector<QVector<table_view_s>> m_givenBack;
  // Emptied vectors with room for the rows after the next takes: as many as the GUI thread takes between two
  // hand-overs of the console's table to its view, which give their room back together, and together no more
  // room than the bound of rows.
  static constexpr std::size_t kSpareVectors = 64;
  std::vector<QVector<table_view_s>> m_spareVectors;
  std::size_t m_spareRoom = 0;  // rows the spare vectors have room for
  // Rows of the last batch taken: an inbox without room takes as much at once, not in a series of growths
  // that each copy the rows and ask the allocator for a larger block.
  int m_roomWanted = 0;
  std::vector<table_view_s> m_spareRows;  // the adding thread's alone; no more than m_maxRows
  bool m_waiting = false;
  DropCounter m_rowDrops{"parsed rows", "rows", "behind the console"};
  DropCounter m_taskDrops{"parsed results", "results", "behind the window"};
};

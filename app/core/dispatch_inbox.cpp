#include "dispatch_inbox.h"

DispatchInbox::DispatchInbox(std::function<void()> wake, int maxRows, int maxTasks)
    : m_wake(std::move(wake)),
      m_maxRows(static_cast<std::size_t>(maxRows)),
      m_maxTasks(static_cast<std::size_t>(maxTasks)) {}

bool DispatchInbox::markWaiting() {
  const bool wasEmpty = !m_waiting;
  m_waiting = true;
  return wasEmpty;
}

void DispatchInbox::wakeIf(bool needed) {
  if (needed && m_wake) m_wake();
}

template <typename Item>
void DispatchInbox::append(std::deque<Item>& queue, Item item, std::size_t bound, DropCounter& drops,
                           quint64 rowsAdded) {
  bool wake = false;
  quint64 dropped = 0;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    queue.push_back(std::move(item));
    m_rowsAdded += rowsAdded;
    if (queue.size() > bound) {
      queue.pop_front();
      dropped = 1;
    }
    wake = markWaiting();
  }
  drops.drop(dropped);
  wakeIf(wake);
}

void DispatchInbox::addRow(table_view_s row) { append(m_rows, std::move(row), m_maxRows, m_rowDrops, 1); }

// The adding thread alone changes the row count, so it reads it without the lock.
void DispatchInbox::addTask(Task task) {
  append(m_tasks, PendingTask{m_rowsAdded, std::move(task)}, m_maxTasks, m_taskDrops, 0);
}

void DispatchInbox::replaceTask(Slot slot, Task task) {
  bool wake = false;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_latest[slot] = std::move(task);
    wake = markWaiting();
  }
  wakeIf(wake);
}

DispatchInbox::Batch DispatchInbox::take() {
  std::deque<table_view_s> rows;
  std::deque<PendingTask> tasks;
  std::array<Task, kSlotCount> latest;
  quint64 firstRow = 0;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    firstRow = m_rowsAdded - m_rows.size();
    rows.swap(m_rows);
    tasks.swap(m_tasks);
    latest.swap(m_latest);
    m_waiting = false;
  }
  Batch batch;
  batch.rows.reserve(static_cast<int>(rows.size()));
  for (table_view_s& row : rows) batch.rows.append(std::move(row));
  batch.tasks.reserve(tasks.size());
  for (PendingTask& pending : tasks) {
    // Rows that gave way before the task was taken do not count.
    const quint64 before = pending.rowsBefore > firstRow ? pending.rowsBefore - firstRow : 0;
    batch.tasks.push_back({static_cast<int>(before), std::move(pending.task)});
  }
  for (Task& task : latest) {
    if (task) batch.latest.push_back(std::move(task));
  }
  return batch;
}

void DispatchInbox::discard() { take(); }

#include "dispatch_inbox.h"

#include <algorithm>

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

void DispatchInbox::giveBack(QVector<table_view_s>&& rows) {
  if (rows.isEmpty() && rows.capacity() == 0) return;
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_givenBack.push_back(std::move(rows));
}

namespace {
// Writing into a string whose room is shared would copy it first.
template <typename Text>
bool roomIsShared(const Text& text) {
  return text.capacity() > 0 && !text.isDetached();
}

// A row worth keeping: the room of its hexadecimal text, the largest of its strings, can take the next row's
// text without allocating, and no string of it is shared elsewhere.
bool ownsItsRoom(const table_view_s& row) {
  return row.HEX.capacity() > 0 && row.HEX.isDetached() && !roomIsShared(row.data);
}
}  // namespace

table_view_s DispatchInbox::spareRow() {
  if (m_spareRows.empty()) return {};
  table_view_s row = std::move(m_spareRows.back());
  m_spareRows.pop_back();
  return row;
}

void DispatchInbox::keepSpares(QVector<table_view_s>& rows, int count) {
  for (int i = 0; i < count && m_spareRows.size() < m_maxRows; ++i) {
    if (ownsItsRoom(rows.at(i))) m_spareRows.push_back(std::move(rows[i]));
  }
}

void DispatchInbox::recycle(std::vector<QVector<table_view_s>>& givenBack) {
  for (QVector<table_view_s>& rows : givenBack) {
    if (!rows.isDetached()) continue;  // still shared elsewhere: only let go
    keepSpares(rows, rows.size());
    rows.clear();                      // frees the rows not kept, keeps the room
  }
  // Those that find no place are freed on the way out, after the lock.
  const std::lock_guard<std::mutex> lock(m_mutex);
  for (QVector<table_view_s>& rows : givenBack) {
    const auto room = static_cast<std::size_t>(rows.capacity());
    if (room == 0 || !rows.isDetached() || m_spareVectors.size() == kSpareVectors ||
        m_spareRoom + room > m_maxRows) {
      continue;
    }
    m_spareRoom += room;
    m_spareVectors.push_back(std::move(rows));
  }
}

void DispatchInbox::addRow(table_view_s row) {
  std::vector<QVector<table_view_s>> givenBack;  // freed on the way out, after the lock
  bool wake = false;
  std::pair<quint64, quint64> dropped;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    givenBack.swap(m_givenBack);
    if (m_rows.capacity() == 0) m_rows.reserve(m_roomWanted);
    m_rows.append(std::move(row));
    ++m_rowsAdded;
    if (static_cast<std::size_t>(m_rows.size()) > 2 * m_maxRows) dropped = trim();
    wake = markWaiting();
  }
  m_rowDrops.drop(dropped.first);
  wakeIf(wake);
  if (!givenBack.empty()) recycle(givenBack);
}

// The adding thread alone changes the row count, so it reads it without the lock.
void DispatchInbox::addTask(Task task) {
  std::vector<QVector<table_view_s>> givenBack;  // freed on the way out, after the lock
  bool wake = false;
  std::pair<quint64, quint64> dropped;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    givenBack.swap(m_givenBack);
    m_tasks.push_back({m_rowsAdded, std::move(task)});
    if (m_tasks.size() > m_maxTasks) dropped = trim();
    wake = markWaiting();
  }
  m_taskDrops.drop(dropped.second);
  wakeIf(wake);
  if (!givenBack.empty()) recycle(givenBack);
}

std::pair<quint64, quint64> DispatchInbox::trim() {
  std::pair<quint64, quint64> dropped;
  if (static_cast<std::size_t>(m_rows.size()) > m_maxRows) {
    dropped.first = static_cast<quint64>(m_rows.size()) - m_maxRows;
    keepSpares(m_rows, static_cast<int>(dropped.first));
    m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<int>(dropped.first));
  }
  while (m_tasks.size() > m_maxTasks) {
    m_tasks.pop_front();
    ++dropped.second;
  }
  return dropped;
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
  Batch batch;
  std::deque<PendingTask> tasks;
  std::array<Task, kSlotCount> latest;
  quint64 firstRow = 0;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    firstRow = m_rowsAdded - static_cast<quint64>(m_rows.size());
    batch.rows.swap(m_rows);
    if (!m_spareVectors.empty()) {
      // The next rows fill room that is already there.
      const auto roomiest = std::max_element(m_spareVectors.begin(), m_spareVectors.end(),
                                             [](const auto& a, const auto& b) { return a.capacity() < b.capacity(); });
      m_spareRoom -= static_cast<std::size_t>(roomiest->capacity());
      m_rows.swap(*roomiest);
      roomiest->swap(m_spareVectors.back());
      m_spareVectors.pop_back();
    }
    if (!batch.rows.isEmpty()) m_roomWanted = batch.rows.size();
    tasks.swap(m_tasks);
    latest.swap(m_latest);
    m_waiting = false;
  }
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

#include "qparsercenter_worker.h"

#include <algorithm>

namespace {
// The most one front end is fed in one go, so that a clear is seen soon even in a stretch without a frame.
constexpr std::size_t kBlockBytes = 4096;
}  // namespace

QParserCenter_Worker::QParserCenter_Worker() : ring(std::make_unique<Ring>(kRingCapacity)) {}

QParserCenter_Worker::~QParserCenter_Worker() = default;

bool QParserCenter_Worker::enqueue(const DataStruct& chunk, dv_global::Protocols enable) {
  // The mask goes first so that the chunk's bytes are never fed under an older mask.
  mask.store(static_cast<int>(enable), std::memory_order_relaxed);
  bool queued = false;
  {
    // With the push: the parser counts as busy from the moment a chunk waits, not only once a drain takes it.
    std::lock_guard<std::mutex> lock(busyMutex);
    queued = ring->push(Entry{chunk, generation.load(std::memory_order_relaxed)});
    if (queued) dv_global::instance()->setParserBusy(true);
  }
  if (queued) {
    pending.fetch_add(chunk.data.size(), std::memory_order_relaxed);
    m_dropped.reportPending();
  } else {
    m_dropped.drop();
  }
  return queued;
}

void QParserCenter_Worker::clearBusyIfIdle() {
  // Under the producer's lock: a chunk pushed after the ring was seen empty sets the flag after this clear.
  std::lock_guard<std::mutex> lock(busyMutex);
  if (ring->read_available() == 0) dv_global::instance()->setParserBusy(false);
}

void QParserCenter_Worker::parser(DataStruct data_s, dv_global::Protocols enable_Protocols) {
  enqueue(data_s, enable_Protocols);
}

void QParserCenter_Worker::clear_cache(std::function<void()> onWorker) {
  const quint64 cleared = generation.fetch_add(1) + 1;
  QMetaObject::invokeMethod(
      this,
      [this, cleared, onWorker = std::move(onWorker)] {
        if (onWorker) onWorker();
        appliedGeneration = cleared;
        drain();
      },
      Qt::QueuedConnection);
}

void QParserCenter_Worker::stop() { generation.fetch_add(1); }

void QParserCenter_Worker::drain() {
  std::size_t available = ring->read_available();
  if (available == 0) {
    clearBusyIfIdle();
    return;
  }
  dv_global::instance()->setParserBusy(true);
  const quint64 current = generation.load();
  qint64 taken = 0;
  for (; available > 0; --available) {
    Entry& entry = ring->front();
    // Queued after a clear whose call has not run yet: that call drains it.
    if (entry.generation > appliedGeneration) break;
    taken += entry.chunk.data.size();
    // Write chunks are what we sent; only received bytes are parsed.
    if (entry.generation == current && entry.chunk.type != dv_global::Write) batch.push_back(std::move(entry.chunk));
    ring->pop();
  }
  feed(current);
  batch.clear();
  pending.fetch_sub(taken, std::memory_order_relaxed);
  clearBusyIfIdle();
}

// Feeding each byte to every front end in turn orders the signals by the byte that makes them, and at one byte
// by key. The same order at a block's speed: every front end runs ahead over bytes that cannot make it emit,
// and is fed a stretch in one go only up to where another front end may still emit first — up to and
// including the next byte of those after it in key order, and not beyond the bytes fed to those before it. A
// front end fed byte by byte takes one byte a round; a clear is seen before each stretch and a new mask between
// rounds.
void QParserCenter_Worker::feed(quint64 fedGeneration) {
  int activeMask = mask.load(std::memory_order_relaxed);
  FrontEnds active = enabledFrontEnds(dv_global::Protocols(activeMask));
  for (const DataStruct& chunk : batch) {
    const char* data = chunk.data.constData();
    const auto size = static_cast<std::size_t>(chunk.data.size());
    fed.assign(active.size(), 0);
    for (;;) {
      if (generation.load(std::memory_order_relaxed) != fedGeneration) return;
      // A mask given with a later chunk applies from the first byte not yet fed to every front end.
      const int currentMask = mask.load(std::memory_order_relaxed);
      if (currentMask != activeMask) {
        activeMask = currentMask;
        switchFrontEnds(enabledFrontEnds(dv_global::Protocols(activeMask)), active, size);
      }
      if (std::all_of(fed.begin(), fed.end(), [size](std::size_t done) { return done == size; })) break;
      for (std::size_t i = 0; i < active.size(); ++i) fed[i] += active[i]->inputQuiet(data + fed[i], size - fed[i]);
      for (std::size_t i = 0; i < active.size(); ++i) {
        std::size_t end = size;
        for (std::size_t j = 0; j < active.size(); ++j) {
          if (j != i) end = std::min(end, j < i ? fed[j] : fed[j] + 1);
        }
        if (end <= fed[i]) continue;
        if (generation.load(std::memory_order_relaxed) != fedGeneration) return;
        fed[i] += active[i]->inputBytes(data + fed[i], std::min(end - fed[i], kBlockBytes));
      }
    }
  }
}

void QParserCenter_Worker::switchFrontEnds(FrontEnds next, FrontEnds& active, std::size_t size) {
  const std::size_t start = fed.empty() ? size : *std::min_element(fed.begin(), fed.end());
  std::vector<std::size_t> nextFed(next.size(), start);
  for (std::size_t i = 0; i < next.size(); ++i) {
    const auto kept = std::find(active.begin(), active.end(), next[i]);
    if (kept != active.end()) nextFed[i] = fed[static_cast<std::size_t>(kept - active.begin())];
  }
  active = std::move(next);
  fed = std::move(nextFed);
}

QParserCenter_Worker::FrontEnds QParserCenter_Worker::enabledFrontEnds(dv_global::Protocols enabled) const {
  FrontEnds frontEnds;
  for (auto entry = parsers.cbegin(); entry != parsers.cend(); ++entry) {
    if (entry.value() != nullptr && enabled.testFlag(entry.key())) frontEnds.push_back(entry.value());
  }
  return frontEnds;
}

void QParserCenter_Worker::reset(dv_global::Protocols enable_Protocols) {
  for (Q_Procotol_Base* frontEnd : enabledFrontEnds(enable_Protocols)) frontEnd->reset();
}

void QParserCenter_Worker::push(dv_global::Protocol key, Q_Procotol_Base* parser) { parsers.insert(key, parser); }

void QParserCenter_Worker::remove(dv_global::Protocol key) { parsers.insert(key, nullptr); }

// The parser centre's consumer: lives on the parser thread, takes chunks off the ring and feeds their bytes
// to the front ends enabled by the current protocol mask.
#pragma once

#include <QMap>
#include <QObject>
#include <atomic>
#include <boost/align/aligned_allocator.hpp>
#include <boost/lockfree/spsc_queue.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "data_struct.h"
#include "drop_counter.h"
#include "dv_global.h"
#include "q_procotol_base.h"

class QParserCenter_Worker : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t kRingCapacity = 32768;

  QParserCenter_Worker();
  ~QParserCenter_Worker() override;

  // Producer side, one thread only (the ring admits one producer): queues the chunk under the current
  // generation and makes `mask` the protocols to feed. False when the ring was full and the chunk dropped.
  bool enqueue(const DataStruct& chunk, dv_global::Protocols mask);
  // Producer side: chunks queued so far are not fed and a feed in progress stops before its next stretch.
  // `onWorker` (optional) then runs on the parser thread before any chunk queued after this call is fed.
  void clear_cache(std::function<void()> onWorker = {});
  // Producer side, before the thread is stopped: ends a feed in progress.
  void stop();
  // Parser thread: pops every chunk of the current generation and feeds its bytes.
  void drain();
  quint64 droppedChunks() const { return m_dropped.total(); }
  // Any thread: bytes queued and not yet fed (or skipped).
  qint64 pendingBytes() const { return pending.load(std::memory_order_relaxed); }

 public slots:
  // Queues a chunk with the time stamp it carries, without waking the worker; the producer rule of
  // `enqueue` holds here too.
  void parser(DataStruct data_s, dv_global::Protocols enable_Protocols);
  void reset(dv_global::Protocols enable_Protocols);
  void push(dv_global::Protocol key, Q_Procotol_Base* parser);
  void remove(dv_global::Protocol key);

 private:
  struct Entry {
    DataStruct chunk;
    quint64 generation;
  };
  static constexpr std::size_t kRingAlignment = 64;
  using Ring = boost::lockfree::spsc_queue<
      Entry, boost::lockfree::allocator<boost::alignment::aligned_allocator<Entry, kRingAlignment>>>;
  using FrontEnds = std::vector<Q_Procotol_Base*>;

  // Registered front ends enabled by `mask`, in ascending key order.
  FrontEnds enabledFrontEnds(dv_global::Protocols mask) const;
  void feed(quint64 generation);
  // Makes `next` the front ends fed from here on in this chunk: those kept go on where they are, the others
  // start at the first byte not yet fed to every front end.
  void switchFrontEnds(FrontEnds next, FrontEnds& active, std::size_t size);
  // Parser thread: clears dv_global's busy flag when no chunk waits in the ring.
  void clearBusyIfIdle();

  QMap<dv_global::Protocol, Q_Procotol_Base*> parsers;  // a key may map to null after remove
  std::unique_ptr<Ring> ring;
  std::atomic<int> mask{0};
  // Bumped by every clear; a chunk is fed only while its generation is current and its clear has been
  // applied on this thread (`appliedGeneration`), so the parser thread alone ever pops the ring.
  std::atomic<quint64> generation{0};
  quint64 appliedGeneration = 0;
  std::vector<DataStruct> batch;  // reused by every drain
  std::vector<std::size_t> fed;   // of the chunk being fed, bytes each active front end has taken
  std::atomic<qint64> pending{0};
  // Orders a push with its setting of the busy flag against the parser thread's check and clear.
  std::mutex busyMutex;
  DropCounter m_dropped{"parser ring", "chunks"};
};

// Takes the received byte stream off the GUI thread: chunks go into a lock-free ring and a worker thread
// feeds their bytes to the protocol front ends enabled for them.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QVector>
#include <functional>

#include "dv_global.h"
#include "q_procotol_base.h"

class QParserCenter_Worker;

class QParserCenter : public QObject {
  Q_OBJECT

 public:
  explicit QParserCenter(QObject* parent = nullptr);
  ~QParserCenter() override;

  // Stamps and queues one chunk and wakes the worker. Call from one thread only; never blocks. A chunk that
  // finds the ring full is dropped, counted and reported in the log.
  void inputData(dv_global::DataType type, dv_global::IOType io, QByteArray bytes, dv_global::Protocols mask);
  // Only before the first chunk: the worker reads the front-end table without a lock. The front ends stay
  // owned by the caller and must outlive the centre.
  void registerParser(dv_global::Protocol key, Q_Procotol_Base* parser);
  // From the thread that calls inputData: chunks queued so far are never fed, a feed in progress stops
  // before its next stretch (a front end's bytes up to the one that may announce a frame). `onWorker` runs on
  // the parser thread before any later chunk is fed, which is how front-end state (resets, TTFF start) is
  // changed without touching it from this thread.
  void clear_cache(std::function<void()> onWorker = {});
  quint64 droppedChunks() const;
  // Any thread: bytes handed over that the worker has not fed yet.
  qint64 pendingBytes() const;
  // Ends a feed in progress, stops the worker thread and waits for it. Nothing may be handed over
  // afterwards; later calls do nothing.
  void shutdown();

 signals:
  void reset(dv_global::Protocols enable_Protocols);
  void run_worker();
  void remove(dv_global::Protocol key);

 private:
  QThread thread;
  QParserCenter_Worker* worker;  // deleted on the parser thread when it finishes
  bool stopped = false;
  QVector<QPointer<Q_Procotol_Base>> frontEnds;
};

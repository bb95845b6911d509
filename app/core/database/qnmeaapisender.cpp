#include "qnmeaapisender.h"

#include "background_thread.h"
#include "qnmeaapi.h"

QNMEAAPISender::QNMEAAPISender(QObject* parent) : QObject(parent), worker(new QNMEAAPI) {
  worker->moveToThread(&thread);
  connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
  connect(this, &QNMEAAPISender::push, worker, &QNMEAAPI::push);
  connect(this, &QNMEAAPISender::open, worker, &QNMEAAPI::open);
  connect(this, &QNMEAAPISender::close, worker, &QNMEAAPI::close);
  connect(worker, &QNMEAAPI::qNMEAChanged, this, &QNMEAAPISender::qNMEAChanged);
  connect(worker, &QNMEAAPI::recordingRead, this, &QNMEAAPISender::recordingRead);
  connect(this, &QNMEAAPISender::changeGet, worker, &QNMEAAPI::changeGet);
  startBackgroundThread(thread);
}

QNMEAAPISender::~QNMEAAPISender() {
  // The database thread never waits on this one, so the wait ends; a producer must not wait for its ticks.
  worker->releaseProducers();
  thread.quit();
  thread.wait();
}

bool QNMEAAPISender::isOpen() const { return worker->isOpen(); }

quint64 QNMEAAPISender::epochsTaken() const { return worker->epochsTaken(); }

void QNMEAAPISender::reserveRoom() { worker->reserveRoom(); }

bool QNMEAAPISender::caughtUp() { return worker->caughtUp(); }

quint64 QNMEAAPISender::droppedEpochs() const { return worker->ringDrops() + worker->writeDrops(); }

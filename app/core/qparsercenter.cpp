#include "qparsercenter.h"

#include <QCoreApplication>
#include <QDateTime>

#include "background_thread.h"
#include "qparsercenter_worker.h"

namespace {
// Shutdown polls the thread in steps this long, releasing the worker from blocking calls in between.
constexpr unsigned long kShutdownStepMs = 10;
}  // namespace

QParserCenter::QParserCenter(QObject* parent) : QObject(parent), worker(new QParserCenter_Worker) {
  dv_global::instance();  // registers the protocol set for queued signals
  qRegisterMetaType<dv_global::Protocol>("dv_global::Protocol");
  qRegisterMetaType<DataStruct>("DataStruct");
  qRegisterMetaType<QList<DataStruct>>("QList<DataStruct>");

  worker->moveToThread(&thread);
  connect(this, &QParserCenter::run_worker, worker, [w = worker] { w->drain(); });
  connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
  connect(this, &QParserCenter::reset, worker, &QParserCenter_Worker::reset);
  connect(this, &QParserCenter::remove, worker, &QParserCenter_Worker::remove);
  startBackgroundThread(thread);
}

QParserCenter::~QParserCenter() { shutdown(); }

void QParserCenter::shutdown() {
  if (stopped) return;
  stopped = true;
  worker->stop();
  // A front end may be blocked in a blocking queued signal to this thread. Its receivers must not run any
  // more, and deleting the pending calls releases it, so the wait below cannot hang.
  for (const auto& frontEnd : frontEnds) {
    if (frontEnd) QObject::disconnect(frontEnd, nullptr, nullptr, nullptr);
  }
  thread.quit();
  while (!thread.wait(kShutdownStepMs)) QCoreApplication::removePostedEvents(nullptr, QEvent::MetaCall);
}

void QParserCenter::inputData(dv_global::DataType type, dv_global::IOType io, QByteArray bytes,
                              dv_global::Protocols mask) {
  worker->enqueue(DataStruct{type, io, QDateTime::currentDateTime(), std::move(bytes)}, mask);
  emit run_worker();
}

void QParserCenter::registerParser(dv_global::Protocol key, Q_Procotol_Base* parser) {
  worker->push(key, parser);
  frontEnds.append(parser);
}

void QParserCenter::clear_cache(std::function<void()> onWorker) { worker->clear_cache(std::move(onWorker)); }

quint64 QParserCenter::droppedChunks() const { return worker->droppedChunks(); }

qint64 QParserCenter::pendingBytes() const { return worker->pendingBytes(); }

#include "qnmeaapi.h"

#include <QSettings>
#include <QTimerEvent>
#include <algorithm>

#include "database_files.h"
#include "dv_global.h"
#include "epoch_tables.h"
#include "program_module.h"

QNMEAAPI::QNMEAAPI() : ring(std::make_unique<Ring>(kRingCapacity)) {
  qRegisterMetaType<nmea_s>("nmea_s");
  qRegisterMetaType<QList<nmea_s>>("QList<nmea_s>");
  qRegisterMetaType<EpochRecording>("EpochRecording");
}

QNMEAAPI::~QNMEAAPI() {
  ring.reset();
  epochTables.reset();
}

EpochTables* QNMEAAPI::tables() {
  if (!epochTables) {
    static const auto create = reinterpret_cast<EpochTablesFactory>(
        dv::programModuleEntry(kEpochTablesModule, kEpochTablesEntry, "The epoch store cannot open a database"));
    if (create != nullptr) epochTables.reset(create(dv_global::instance()->databasePath()));
  }
  return epochTables.get();
}

QDuckDB* QNMEAAPI::database() {
  EpochTables* const made = tables();
  return made != nullptr ? made->database() : nullptr;
}

bool QNMEAAPI::open(QString path) {
  close();
  // A catch-up still due was for the file just deleted: with reading back on, the new one is read back live.
  if (getEnabled) getMode = getLive;
  nmeaRowId = readRowId = 0;
  taken.store(0, std::memory_order_relaxed);
  const DatabaseSettings settings =
      readDatabaseSettings(QSettings(dv_global::instance()->configPath(), QSettings::IniFormat));
  readBackLimit = settings.readBackLimitMiB << DatabaseSettings::kMiBShift;
  EpochTables* const made = tables();
  if (made == nullptr || !made->open(path, settings)) return false;
  if (!made->createTables()) {
    close();
    return false;
  }
  opened = true;
  timer.start(kTickMs, Qt::CoarseTimer, this);
  return true;
}

void QNMEAAPI::close() {
  if (epochTables) {
    epochTables->close();
  } else {
    // Nothing was opened yet; the configured file goes all the same, as the tables' close deletes it.
    removeDatabaseFiles(dv_global::instance()->databasePath());
  }
  opened = false;
  timer.stop();
  discardWaiting();
  allReadBack = true;  // rows not read back went with the file
}

void QNMEAAPI::reserveRoom() {
  std::unique_lock lock(roomMutex);
  roomFreed.wait(lock, [this] { return !opened || producersReleased || reserved < kRingCapacity; });
  ++reserved;
}

void QNMEAAPI::releaseProducers() {
  {
    std::lock_guard lock(roomMutex);
    producersReleased = true;
  }
  roomFreed.notify_all();
}

void QNMEAAPI::releaseRoom(std::size_t epochs) {
  {
    std::lock_guard lock(roomMutex);
    reserved -= std::min(epochs, reserved);
  }
  roomFreed.notify_all();
}

bool QNMEAAPI::caughtUp() { return !epochsOnTheirWay() && allReadBack.load(); }

bool QNMEAAPI::epochsOnTheirWay() {
  std::lock_guard lock(roomMutex);
  return reserved > 0;
}

std::size_t QNMEAAPI::discardWaiting() {
  const std::size_t discarded = ring->consume_all([](const nmea_s&) {});
  releaseRoom(discarded);
  return discarded;
}

void QNMEAAPI::push(nmea_s epoch) {
  if (opened && ring->push(epoch)) return;
  if (opened) m_ringDrops.drop();
  releaseRoom(1);
}

void QNMEAAPI::changeGet(bool on) {
  getEnabled.exchange(on);
  if (!on) getMode = getCatchUp;
}

void QNMEAAPI::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer.timerId()) {
    QObject::timerEvent(event);
    return;
  }
  if (!opened) return;
  writePending();
  readBackPhase();
  m_ringDrops.reportPending();
  m_writeDrops.reportPending();
}

bool QNMEAAPI::beginBatch() {
  // Appenders lost to an earlier failure are made again; without them the waiting epochs cannot be written.
  if (!epochTables->beginBatch()) {
    m_writeDrops.drop(discardWaiting());
    return false;
  }
  return true;
}

void QNMEAAPI::writePending() {
  if (!opened || !beginBatch()) return;
  quint64 batch = 0;  // epochs appended since the transaction began
  // Before any epoch leaves the ring, so that no moment shows the store caught up with them unread.
  if (ring->read_available() > 0) allReadBack = false;
  for (std::size_t waiting = ring->read_available(); waiting > 0; --waiting) {
    if (!opened) return;
    const nmea_s& epoch = ring->front();
    const quint64 rowId = ++nmeaRowId;
    const bool appended = epochTables->append(rowId, epoch);
    ring->pop();
    releaseRoom(1);
    taken.store(rowId, std::memory_order_relaxed);
    ++batch;
    if (!appended) {
      dropBatch(batch);
      batch = 0;
      if (!beginBatch()) return;
    }
  }
  if (!epochTables->commitBatch()) dropBatch(batch);
}

void QNMEAAPI::dropBatch(quint64 epochs) {
  m_writeDrops.drop(epochs);
  epochTables->dropBatch();
}

void QNMEAAPI::readBackPhase() {
  if (!getEnabled) return;
  // The catch-up reads the whole replay at once: it waits until the parser is done and every epoch it made has
  // been written, so that nothing arrives after the one list.
  if (getMode == getCatchUp && (dv_global::instance()->isParserBusy() || epochsOnTheirWay())) return;
  if (getMode == getCatchUp) {
    emit recordingRead(readRecording());
  } else {
    // Every tick posts a list, an empty one too; a backlog goes in lists of a bounded size until a read takes
    // no row further (all read back, or a failed query, which the next tick tries again).
    for (quint64 before = readRowId;; before = readRowId) {
      emit qNMEAChanged(readBack());
      if (readRowId == before || readRowId >= nmeaRowId) break;
    }
  }
  getMode = getLive;
  // After the emit: whoever sees the store caught up finds what it read back already posted.
  allReadBack = readRowId >= nmeaRowId;
}

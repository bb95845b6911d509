#include "qnmeaapi.h"

#include <QSettings>
#include <QTimerEvent>
#include <algorithm>
#include <optional>
#include <string_view>

#include "dv_global.h"
#include "nmea_tables.h"

namespace {

template <typename T>
std::optional<T> nullable(const valid_value_s<T>& value) {
  return value.valid ? std::optional<T>(value.value) : std::nullopt;
}

// Integer columns hold 32 bits; the record keeps 64.
std::optional<ColumnValue<std::int32_t, qint64>> nullableInteger(const valid_value_s<qint64>& value) {
  return asColumn<std::int32_t>(nullable(value));
}

std::optional<ColumnValue<std::uint64_t, qint64>> msSinceEpoch(const QDateTime& time) {
  return time.isValid() ? std::optional(asColumn<std::uint64_t>(time.toMSecsSinceEpoch())) : std::nullopt;
}

std::optional<std::int32_t> dateNumber(const QDate& date) {
  constexpr int kYearScale = 10000, kMonthScale = 100;  // yyyyMMdd
  int year = 0, month = 0, day = 0;
  date.getDate(&year, &month, &day);
  return date.isValid() ? std::optional<std::int32_t>(year * kYearScale + month * kMonthScale + day) : std::nullopt;
}

// `count` decimal digits of `value`, leading zeros kept, ending before `end`.
void writeDigits(char* end, int value, int count) {
  constexpr int kBase = 10;
  for (; count > 0; --count, value /= kBase) *--end = static_cast<char>('0' + value % kBase);
}

// "hhmmss.zzz"
std::string_view timeText(const QTime& time, char (&text)[nmea_tables::kTimeTextLength]) {
  constexpr int kFieldDigits = 2, kMsDigits = 3, kPointAt = 3 * kFieldDigits;
  constexpr int kMsPerSecond = 1000, kSecondsPerMinute = 60, kSecondsPerHour = 3600;
  const int ms = time.msecsSinceStartOfDay();
  const int seconds = ms / kMsPerSecond;
  writeDigits(text + kFieldDigits, seconds / kSecondsPerHour, kFieldDigits);
  writeDigits(text + 2 * kFieldDigits, seconds / kSecondsPerMinute % kSecondsPerMinute, kFieldDigits);
  writeDigits(text + kPointAt, seconds % kSecondsPerMinute, kFieldDigits);
  text[kPointAt] = '.';
  writeDigits(text + nmea_tables::kTimeTextLength, ms % kMsPerSecond, kMsDigits);
  return std::string_view(text, nmea_tables::kTimeTextLength);
}

}  // namespace

QNMEAAPI::QNMEAAPI() : db(new QDuckDB), ring(std::make_unique<Ring>(kRingCapacity)) {
  qRegisterMetaType<nmea_s>("nmea_s");
  qRegisterMetaType<QList<nmea_s>>("QList<nmea_s>");
  qRegisterMetaType<EpochRecording>("EpochRecording");
}

QNMEAAPI::~QNMEAAPI() {
  ring.reset();
  nmeaAppender.reset();
  satAppender.reset();
  delete db;
}

bool QNMEAAPI::open(QString path) {
  close();
  nmeaRowId = readRowId = satRowId = 0;
  taken.store(0, std::memory_order_relaxed);
  const DatabaseSettings settings =
      readDatabaseSettings(QSettings(dv_global::instance()->configPath(), QSettings::IniFormat));
  readBackLimit = settings.readBackLimitMiB << DatabaseSettings::kMiBShift;
  if (!db->open(path, settings)) return false;
  if (!createTables()) {
    close();
    return false;
  }
  opened = true;
  timer.start(kTickMs, Qt::CoarseTimer, this);
  return true;
}

bool QNMEAAPI::createTables() {
  // A table that exists already is reported by query; the appender then goes to the existing table.
  db->query(nmea_tables::kCreateNmea);
  db->query(nmea_tables::kCreateSatInfo);
  return createAppenders();
}

bool QNMEAAPI::createAppenders() {
  nmeaAppender = db->appender(nmea_tables::kNmeaTable);
  satAppender = db->appender(nmea_tables::kSatInfoTable);
  return nmeaAppender && satAppender;
}

void QNMEAAPI::close() {
  satRows.discard();  // rows of a tick that never reached its commit
  closeAppender(nmeaAppender);
  closeAppender(satAppender);
  db->close();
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

void QNMEAAPI::closeAppender(std::shared_ptr<duckdb::Appender>& appender) {
  if (!appender) return;
  db->guarded([&appender] { appender->Close(); });
  appender.reset();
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
  if (((!nmeaAppender || !satAppender) && !createAppenders()) || !db->beginTransaction()) {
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
    const bool appended = db->guarded([&] {
      if (appendEpoch(epoch)) appendSatellites(static_cast<qint64>(rowId), epoch);
    });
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
  if (!db->guarded([this] {
        satRows.handOver(*satAppender);
        nmeaAppender->Flush();
        satAppender->Flush();
      }) ||
      !db->commit()) {
    dropBatch(batch);
  }
}

void QNMEAAPI::dropBatch(quint64 epochs) {
  m_writeDrops.drop(epochs);
  satRows.discard();
  // An appender that failed may hold half a row or rows DuckDB refuses; only a new one is usable again. What
  // the released appenders still write out goes into the open transaction, and the rollback takes it back with
  // the rest of the batch: no table keeps a row of a dropped epoch.
  nmeaAppender.reset();
  satAppender.reset();
  db->rollback();
}

bool QNMEAAPI::appendEpoch(const nmea_s& epoch) {
  if (!opened || !nmeaAppender) return false;
  char text[nmea_tables::kTimeTextLength];
  std::optional<std::string_view> utcTime;
  if (epoch.utc_time.isValid()) utcTime = timeText(epoch.utc_time, text);
  // Each value goes in as its column's type, which the appender takes without converting.
  QDuckDB::appendRow(
      *nmeaAppender, asColumn<std::int64_t>(nmeaRowId), utcTime, static_cast<std::int32_t>(epoch.status),
      static_cast<std::int32_t>(epoch.nmea_source), static_cast<std::int32_t>(epoch.current_sentence),
      static_cast<std::int32_t>(epoch.head_sentence), static_cast<std::int32_t>(epoch.fixmode),
      static_cast<std::int32_t>(epoch.nav_status), static_cast<std::int32_t>(epoch.gnss_quality),
      nullable(epoch.latitude), nullable(epoch.longitude), nullable(epoch.altitude), nullable(epoch.speed),
      nullable(epoch.cog), nullable(epoch.mag), nullable(epoch.pdop), nullable(epoch.hdop), nullable(epoch.vdop),
      nullable(epoch.sep), nullable(epoch.diffage), nullableInteger(epoch.diffid), dateNumber(epoch.nmea_date),
      asColumn<std::uint32_t>(epoch.total_epochs), asColumn<std::uint32_t>(epoch.fixed_epochs),
      asColumn<std::uint32_t>(epoch.rtk_fixed), asColumn<std::uint32_t>(epoch.rtk_float),
      msSinceEpoch(epoch.ttff_send_time), msSinceEpoch(epoch.ttff_receive_time), msSinceEpoch(epoch.ttff_fix_time),
      asColumn<std::uint32_t>(epoch.ttff_ttffstate));
  return true;
}

bool QNMEAAPI::appendSatellites(qint64 epochRowId, const nmea_s& epoch) {
  if (!satAppender || !db) return false;
  for (int antenna = 0; antenna < nmea_s::kAntennaCount; ++antenna) {
    for (const sig_satinfo_s& entry : epoch.sat_tables[antenna]) {
      for (auto sat = entry.sats.cbegin(); sat != entry.sats.cend(); ++sat) {
        for (auto sig = sat->sigs.cbegin(); sig != sat->sigs.cend(); ++sig) {
          satRows.add(*satAppender, ++satRowId, static_cast<std::int32_t>(antenna),
                      static_cast<std::int64_t>(epochRowId), static_cast<std::int32_t>(entry.sys_id),
                      static_cast<std::int32_t>(sat.key()), static_cast<std::int32_t>(sig.key()), sat->used, *sig);
        }
      }
    }
  }
  return true;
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

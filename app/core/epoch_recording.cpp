#include "epoch_recording.h"

#include <QSharedData>
#include <algorithm>
#include <utility>

namespace {

using Fields = EpochRecording::Fields;
using SatelliteRow = EpochRecording::SatelliteRow;
using SatTables = std::array<QVector<sig_satinfo_s>, nmea_s::kAntennaCount>;

// Epoch records come in chunks and satellite rows in blocks of a fixed size: growing never moves what is held,
// and the memory taken is known to the block.
constexpr std::size_t kEntriesPerChunk = 1024;
constexpr std::size_t kBlockBytes = std::size_t{256} << 10;

// The first byte of a satellite row: its antenna, its used flag and which of its three levels it carries.
enum RowFlag : quint8 {
  kSecondAntenna = 1U << 0,
  kUsed = 1U << 1,
  kElevation = 1U << 2,
  kAzimuth = 1U << 3,
  kSnr = 1U << 4,
};
constexpr int kVarintBits = 7;
constexpr quint8 kVarintMore = 0x80;
constexpr quint8 kVarintPayload = 0x7F;
// A row at its longest: the flag byte and six 64-bit numbers of ten bytes each.
constexpr std::size_t kLongestRowBytes = 1 + 6 * 10;

// Signed numbers as unsigned ones, small magnitudes small, then seven bits a byte.
void putNumber(std::vector<quint8>& out, qint64 value) {
  quint64 zigzag = (static_cast<quint64>(value) << 1) ^ static_cast<quint64>(value >> 63);
  while (zigzag > kVarintPayload) {
    out.push_back(static_cast<quint8>((zigzag & kVarintPayload) | kVarintMore));
    zigzag >>= kVarintBits;
  }
  out.push_back(static_cast<quint8>(zigzag));
}

qint64 takeNumber(const quint8*& in) {
  quint64 zigzag = 0;
  for (int shift = 0;; shift += kVarintBits) {
    const quint8 byte = *in++;
    zigzag |= static_cast<quint64>(byte & kVarintPayload) << shift;
    if ((byte & kVarintMore) == 0) break;
  }
  return static_cast<qint64>(zigzag >> 1) ^ -static_cast<qint64>(zigzag & 1);
}

void putRow(std::vector<quint8>& out, const SatelliteRow& row) {
  const satliteinfo_s& s = row.signal;
  out.push_back(static_cast<quint8>((row.antenna == 1 ? kSecondAntenna : 0) | (row.used ? kUsed : 0) |
                                    (s.elevation.valid ? kElevation : 0) | (s.azimuth.valid ? kAzimuth : 0) |
                                    (s.snr.valid ? kSnr : 0)));
  putNumber(out, row.sys);
  putNumber(out, row.sat);
  putNumber(out, row.sig);
  if (s.elevation.valid) putNumber(out, s.elevation.value);
  if (s.azimuth.valid) putNumber(out, s.azimuth.value);
  if (s.snr.valid) putNumber(out, s.snr.value);
}

void takeLevel(const quint8*& in, quint8 flags, RowFlag flag, valid_value_s<qint64>& level) {
  level.valid = (flags & flag) != 0;
  level.value = level.valid ? takeNumber(in) : 0;
}

SatelliteRow takeRow(const quint8*& in) {
  SatelliteRow row;
  const quint8 flags = *in++;
  row.antenna = (flags & kSecondAntenna) != 0 ? 1 : 0;
  row.used = (flags & kUsed) != 0;
  row.sys = static_cast<int>(takeNumber(in));
  row.sat = static_cast<int>(takeNumber(in));
  row.sig = static_cast<int>(takeNumber(in));
  takeLevel(in, flags, kElevation, row.signal.elevation);
  takeLevel(in, flags, kAzimuth, row.signal.azimuth);
  takeLevel(in, flags, kSnr, row.signal.snr);
  return row;
}

// The two satellite tables of one epoch, built from its rows in order: rows of one system that follow each
// other within an antenna form one entry.
class SatTablesBuilder {
 public:
  void add(const SatelliteRow& row) {
    sig_satinfo_s& entry = building[static_cast<std::size_t>(row.antenna)];
    if (row.sys != entry.sys_id) {
      if (!entry.sats.isEmpty()) {
        tables[static_cast<std::size_t>(row.antenna)].append(entry);
        entry.sats.clear();
      }
      entry.sys_id = row.sys;
    }
    sat_entry_s& sat = entry.sats[row.sat];
    sat.used = row.used;
    sat.sigs[row.sig] = row.signal;
  }
  SatTables finish() {
    for (std::size_t antenna = 0; antenna < tables.size(); ++antenna) {
      if (!building[antenna].sats.isEmpty()) tables[antenna].append(building[antenna]);
    }
    return std::move(tables);
  }

 private:
  std::array<sig_satinfo_s, nmea_s::kAntennaCount> building{sig_satinfo_s{0, {}}, sig_satinfo_s{0, {}}};
  SatTables tables;
};

template <typename T>
void storeValue(const valid_value_s<T>& from, Fields& fields, int bit, T& to) {
  if (!from.valid) return;
  to = from.value;
  fields.set(bit);
}

template <typename T, typename Stored>
valid_value_s<T> validValue(const Fields& fields, int bit, Stored stored) {
  valid_value_s<T> value;
  value.valid = fields.has(bit);
  value.value = value.valid ? static_cast<T>(stored) : 0;
  return value;
}

}  // namespace

Fields EpochRecording::storedFields(const nmea_s& epoch) {
  Fields fields;
  constexpr int kYearScale = 10000, kMonthScale = 100;  // yyyyMMdd
  if (epoch.utc_time.isValid()) {
    fields.utcMs = epoch.utc_time.msecsSinceStartOfDay();
    fields.set(Fields::kUtcBit);
  }
  if (epoch.nmea_date.isValid()) {
    const QDate& date = epoch.nmea_date;
    fields.date = date.year() * kYearScale + date.month() * kMonthScale + date.day();
    fields.set(Fields::kDateBit);
  }
  fields.status = epoch.status;
  fields.states = {epoch.nmea_source, epoch.current_sentence, epoch.head_sentence,
                   epoch.fixmode,     epoch.nav_status,       epoch.gnss_quality};
  const valid_value_s<double_t>* values[] = {&epoch.latitude, &epoch.longitude, &epoch.altitude, &epoch.speed,
                                             &epoch.cog,      &epoch.mag,       &epoch.pdop,     &epoch.hdop,
                                             &epoch.vdop,     &epoch.sep,       &epoch.diffage};
  for (int i = 0; i < Fields::kValues; ++i) storeValue(*values[i], fields, i, fields.values[static_cast<std::size_t>(i)]);
  storeValue(epoch.diffid, fields, Fields::kDiffidBit, fields.diffid);
  const quint64 counters[] = {epoch.total_epochs, epoch.fixed_epochs, epoch.rtk_fixed, epoch.rtk_float};
  // The store's counter columns are 32 bits wide.
  for (int i = 0; i < Fields::kCounters; ++i) fields.counters[static_cast<std::size_t>(i)] = static_cast<quint32>(counters[i]);
  const QDateTime* times[] = {&epoch.ttff_send_time, &epoch.ttff_receive_time, &epoch.ttff_fix_time};
  for (int i = 0; i < Fields::kTtffTimes; ++i) {
    if (!times[i]->isValid()) continue;
    fields.ttffMs[static_cast<std::size_t>(i)] = times[i]->toMSecsSinceEpoch();
    fields.set(Fields::kFirstTtffBit + i);
  }
  fields.ttffState = epoch.ttff_ttffstate;
  return fields;
}

namespace {

nmea_s epochOf(const Fields& fields) {
  constexpr int kYearScale = 10000, kMonthScale = 100;  // yyyyMMdd
  nmea_s epoch;
  if (fields.has(Fields::kUtcBit)) epoch.utc_time = QTime::fromMSecsSinceStartOfDay(fields.utcMs);
  if (fields.has(Fields::kDateBit)) {
    epoch.nmea_date = QDate(fields.date / kYearScale, fields.date / kMonthScale % kMonthScale, fields.date % kMonthScale);
  }
  epoch.status = fields.status;
  int* states[] = {&epoch.nmea_source, &epoch.current_sentence, &epoch.head_sentence,
                   &epoch.fixmode,     &epoch.nav_status,       &epoch.gnss_quality};
  for (int i = 0; i < Fields::kStates; ++i) *states[i] = fields.states[static_cast<std::size_t>(i)];
  valid_value_s<double_t>* values[] = {&epoch.latitude, &epoch.longitude, &epoch.altitude, &epoch.speed,
                                       &epoch.cog,      &epoch.mag,       &epoch.pdop,     &epoch.hdop,
                                       &epoch.vdop,     &epoch.sep,       &epoch.diffage};
  for (int i = 0; i < Fields::kValues; ++i) {
    *values[i] = validValue<double_t>(fields, i, fields.values[static_cast<std::size_t>(i)]);
  }
  epoch.diffid = validValue<qint64>(fields, Fields::kDiffidBit, fields.diffid);
  quint64* counters[] = {&epoch.total_epochs, &epoch.fixed_epochs, &epoch.rtk_fixed, &epoch.rtk_float};
  for (int i = 0; i < Fields::kCounters; ++i) *counters[i] = fields.counters[static_cast<std::size_t>(i)];
  QDateTime* times[] = {&epoch.ttff_send_time, &epoch.ttff_receive_time, &epoch.ttff_fix_time};
  for (int i = 0; i < Fields::kTtffTimes; ++i) {
    if (fields.has(Fields::kFirstTtffBit + i)) {
      *times[i] = QDateTime::fromMSecsSinceEpoch(fields.ttffMs[static_cast<std::size_t>(i)], Qt::UTC);
    }
  }
  epoch.ttff_ttffstate = fields.ttffState;
  return epoch;
}

}  // namespace

class EpochRecordingData : public QSharedData {
 public:
  // Where an epoch's satellite rows lie: a stretch of one block.
  struct Run {
    quint32 block = 0;
    quint32 offset = 0;
    quint32 length = 0;
  };
  struct Entry {
    Fields fields;
    Run run;
  };

  EpochRecordingData() = default;
  EpochRecordingData(const EpochRecordingData& other)
      : QSharedData(other), chunks(other.chunks), blocks(other.blocks), count(other.count), leftOut(other.leftOut) {
    for (auto& chunk : chunks) chunk.reserve(kEntriesPerChunk);
    for (const auto& block : blocks) blockBytes += block.capacity();
  }
  EpochRecordingData& operator=(const EpochRecordingData&) = delete;

  Entry& entry(int index) {
    const auto at = static_cast<std::size_t>(index);
    return chunks[at / kEntriesPerChunk][at % kEntriesPerChunk];
  }
  const Entry& entry(int index) const {
    const auto at = static_cast<std::size_t>(index);
    return chunks[at / kEntriesPerChunk][at % kEntriesPerChunk];
  }

  void append(const Fields& fields) {
    if (chunks.empty() || chunks.back().size() == kEntriesPerChunk) {
      chunks.emplace_back();
      chunks.back().reserve(kEntriesPerChunk);
    }
    chunks.back().push_back(Entry{fields, Run{}});
    ++count;
  }

  Run store(const std::vector<quint8>& bytes) {
    if (bytes.empty()) return {};
    if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < bytes.size()) {
      blocks.emplace_back();
      blocks.back().reserve(std::max(kBlockBytes, bytes.size()));
      blockBytes += blocks.back().capacity();
    }
    std::vector<quint8>& block = blocks.back();
    const Run run{static_cast<quint32>(blocks.size() - 1), static_cast<quint32>(block.size()),
                  static_cast<quint32>(bytes.size())};
    block.insert(block.end(), bytes.begin(), bytes.end());
    return run;
  }

  // Calls `each` with every satellite row of the epoch at `index`, in order, until it returns false.
  template <typename Each>
  void forEachRow(int index, Each&& each) const {
    const Run& run = entry(index).run;
    if (run.length == 0) return;
    const quint8* in = blocks[run.block].data() + run.offset;
    const quint8* const end = in + run.length;
    while (in < end) {
      if (!each(takeRow(in))) return;
    }
  }

  void truncate(int keep) {
    if (keep >= count) return;
    const auto kept = static_cast<std::size_t>(std::max(keep, 0));
    chunks.resize((kept + kEntriesPerChunk - 1) / kEntriesPerChunk);
    if (!chunks.empty()) chunks.back().resize(kept - (chunks.size() - 1) * kEntriesPerChunk);
    count = static_cast<int>(kept);
    // Blocks past the last one a kept epoch refers to go (a replaced run may lie later than its epoch's
    // neighbours).
    std::size_t blocksUsed = 0;
    for (int i = 0; i < count; ++i) {
      const Run& run = entry(i).run;
      if (run.length > 0) blocksUsed = std::max(blocksUsed, run.block + std::size_t{1});
    }
    while (blocks.size() > blocksUsed) {
      blockBytes -= blocks.back().capacity();
      blocks.pop_back();
    }
  }

  std::vector<std::vector<Entry>> chunks;
  std::vector<std::vector<quint8>> blocks;
  std::size_t blockBytes = 0;  // capacity of every block
  int count = 0;
  qint64 leftOut = 0;
};

EpochRecording::EpochRecording() : d(new EpochRecordingData) {}
EpochRecording::EpochRecording(const EpochRecording& other) = default;
EpochRecording& EpochRecording::operator=(const EpochRecording& other) = default;
EpochRecording::~EpochRecording() = default;

int EpochRecording::size() const { return d->count; }

nmea_s EpochRecording::at(int index) const {
  nmea_s epoch = epochOf(d->entry(index).fields);
  SatTablesBuilder builder;
  d->forEachRow(index, [&builder](const SatelliteRow& row) {
    builder.add(row);
    return true;
  });
  epoch.sat_tables = builder.finish();
  return epoch;
}

bool EpochRecording::hasSatellites(int index, int antenna) const {
  bool found = false;
  d->forEachRow(index, [&](const SatelliteRow& row) {
    found = row.antenna == antenna;
    return !found;
  });
  return found;
}

QList<nmea_s> EpochRecording::toList() const {
  QList<nmea_s> list;
  list.reserve(size());
  for (int i = 0; i < size(); ++i) list.append(at(i));
  return list;
}

void EpochRecording::append(const Fields& fields) { d->append(fields); }

void EpochRecording::append(const nmea_s& epoch) {
  d->append(storedFields(epoch));
  // The rows in the store's order: antenna 0 then 1, entries in table order, satellites and signals ascending.
  std::vector<SatelliteRow> rows;
  for (int antenna = 0; antenna < nmea_s::kAntennaCount; ++antenna) {
    for (const sig_satinfo_s& entry : epoch.sat_tables[static_cast<std::size_t>(antenna)]) {
      for (auto sat = entry.sats.cbegin(); sat != entry.sats.cend(); ++sat) {
        for (auto sig = sat->sigs.cbegin(); sig != sat->sigs.cend(); ++sig) {
          rows.push_back(SatelliteRow{antenna, entry.sys_id, sat.key(), sig.key(), sat->used, sig.value()});
        }
      }
    }
  }
  setSatellites(size() - 1, rows);
}

void EpochRecording::setSatellites(int index, const std::vector<SatelliteRow>& rows) {
  std::vector<quint8> bytes;
  bytes.reserve(rows.size() * kLongestRowBytes);
  for (const SatelliteRow& row : rows) putRow(bytes, row);
  d->entry(index).run = d->store(bytes);
}

void EpochRecording::truncate(int count) { d->truncate(count); }

std::size_t EpochRecording::bytes() const {
  return d->chunks.size() * kEntriesPerChunk * sizeof(EpochRecordingData::Entry) + d->blockBytes;
}

qint64 EpochRecording::epochsLeftOut() const { return d->leftOut; }

void EpochRecording::setEpochsLeftOut(qint64 epochs) { d->leftOut = epochs; }

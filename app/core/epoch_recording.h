// Epochs as the epoch store keeps them, held compactly: one fixed record per epoch for its stored fields and
// one byte stream for the satellite rows of every epoch. An epoch's nmea_s, satellite tables and all, is made
// only when it is asked for, so a whole recording read back at its end costs a small part of what its records
// would. Copies share the epochs.
#pragma once

#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <array>
#include <cstddef>
#include <vector>

#include "nmea_s.h"

class EpochRecordingData;

class EpochRecording {
 public:
  // The stored fields of one epoch, as the store's columns hold them.
  struct Fields {
    static constexpr int kValues = 11;    // latitude, longitude, altitude, speed, cog, mag, pdop, hdop, vdop, sep, diffage
    static constexpr int kStates = 6;     // nmea_source, current_sentence, head_sentence, fixmode, nav_status, gnss_quality
    static constexpr int kCounters = 4;   // total_epochs, fixed_epochs, rtk_fixed, rtk_float
    static constexpr int kTtffTimes = 3;  // send, receive and fix time
    // Bits of `present`: one per value, then diffid, the TTFF times, the time of day and the date.
    static constexpr int kDiffidBit = kValues;
    static constexpr int kFirstTtffBit = kDiffidBit + 1;
    static constexpr int kUtcBit = kFirstTtffBit + kTtffTimes;
    static constexpr int kDateBit = kUtcBit + 1;

    std::array<double, kValues> values{};
    std::array<qint64, kTtffTimes> ttffMs{};  // milliseconds since 1970, UTC
    qint64 diffid = 0;
    std::array<quint32, kCounters> counters{};
    std::array<qint32, kStates> states{};
    qint32 utcMs = 0;  // milliseconds since midnight
    qint32 date = 0;   // yyyyMMdd
    qint32 ttffState = 0;
    quint32 present = 0;
    bool status = false;

    bool has(int bit) const { return (present >> bit & 1U) != 0; }
    void set(int bit) { present |= 1U << bit; }
  };

  // One stored signal of one satellite of an epoch.
  struct SatelliteRow {
    int antenna = 0;  // 0 or 1
    int sys = 0;
    int sat = 0;
    int sig = 0;
    bool used = false;
    satliteinfo_s signal;
  };

  // What the store keeps of an epoch's own fields.
  static Fields storedFields(const nmea_s& epoch);

  EpochRecording();
  EpochRecording(const EpochRecording& other);
  EpochRecording& operator=(const EpochRecording& other);
  ~EpochRecording();

  int size() const;
  bool isEmpty() const { return size() == 0; }
  // The epoch at `index` as a record, with its satellite tables.
  nmea_s at(int index) const;
  // Whether the epoch at `index` has satellites on `antenna`, without making its tables.
  bool hasSatellites(int index, int antenna) const;
  QList<nmea_s> toList() const;

  // A new last epoch, without satellites yet.
  void append(const Fields& fields);
  // A new last epoch with what the store keeps of `epoch`: its stored fields and every signal of its tables.
  void append(const nmea_s& epoch);
  // The satellite rows of the epoch at `index`, in the store's order, in place of any it had.
  void setSatellites(int index, const std::vector<SatelliteRow>& rows);
  // Keeps the first `count` epochs.
  void truncate(int count);
  // Memory the epochs take, in bytes.
  std::size_t bytes() const;

  // Epochs of the recording left out after these because what one read-back may hold was reached.
  qint64 epochsLeftOut() const;
  void setEpochsLeftOut(qint64 epochs);

 private:
  QSharedDataPointer<EpochRecordingData> d;
};

Q_DECLARE_METATYPE(EpochRecording)

// The epoch store's read-back as the main window gets it, seen from a test: every list and every catch-up in
// the order they come, the waits on them, and the epochs the NMEA front end makes of the same bytes to compare
// them with.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <tuple>

#include "database/qnmeaapisender.h"
#include "nmea_s.h"
#include "q_nmea.h"
#include "qt_printers.h"
#include "wait_for.h"

namespace dv::test {

// Ticks of the store, once it reads live, in which an epoch too many would come.
inline constexpr int kSettleTicks = 2;

// The epochs the NMEA front end makes of `bytes` on its own, in order.
inline QList<nmea_s> epochsOf(const QByteArray& bytes) {
  QList<nmea_s> epochs;
  Q_NMEA reference;
  QObject::connect(&reference, &Q_NMEA::nmeaFrameGet, [&](nmea_s& epoch) { epochs << epoch; });
  for (const char byte : bytes) reference.input(byte);
  return epochs;
}

// What tells epochs apart in order: each one's count and time.
inline QStringList epochKeys(const QList<nmea_s>& epochs) {
  QStringList keys;
  for (const nmea_s& epoch : epochs) {
    keys << QString::number(epoch.total_epochs) + QLatin1Char(' ') + epoch.utc_time.toString("hhmmss.zzz");
  }
  return keys;
}

// Connected after the main window's own connections, so whatever the window does with a list or a catch-up
// (a log plot drawing it, say) is done when the test sees it.
class StoreReadBack {
 public:
  explicit StoreReadBack(QNMEAAPISender* store) : store(store) {
    QObject::connect(store, &QNMEAAPISender::qNMEAChanged, &connections, [this](const QList<nmea_s>& list) {
      ++lists;
      take(list);
    });
    QObject::connect(store, &QNMEAAPISender::recordingRead, &connections,
                     [this](const EpochRecording& recording) { take(recording.toList()); });
  }

  // Waits until `count` epochs came, step by step as a busy machine lets the store open, write and read: the
  // bound applies to each step, not to the whole. Then waits for the store's next ticks, in which an epoch too
  // many would come, so that the count that follows is whole.
  bool waitForEpochs(int count) {
    const auto progress = [this] { return std::make_tuple(store->isOpen(), store->epochsTaken(), epochs.size()); };
    return waitForSteps([&] { return epochs.size() >= count; }, progress) && settle();
  }

  // Waits until the store has had kSettleTicks more ticks: once it reads live, every tick hands the window a list,
  // an empty one too.
  bool settle() {
    const int seen = lists;
    return waitFor([&] { return lists >= seen + kSettleTicks; });
  }

  QList<nmea_s> epochs;   // every epoch read back, oldest first
  QList<int> deliveries;  // epochs of each list or catch-up that held any
  int lists = 0;          // lists the store handed over, empty ones too

 private:
  void take(const QList<nmea_s>& list) {
    if (list.isEmpty()) return;
    epochs += list;
    deliveries << list.size();
  }

  QNMEAAPISender* store;
  QObject connections;  // ends them with this object, however long the store lives on
};

}  // namespace dv::test

// The epoch store's worker, living on the database thread: epochs wait in a ring and every 200 ms tick
// writes them to the tables `nmea_s` and `sat_info` through one appender each, then reads the new rows back
// and emits them as one list, or, when catching up, as one compactly held recording.
#pragma once

#include <QBasicTimer>
#include <QList>
#include <QObject>
#include <atomic>
#include <boost/align/aligned_allocator.hpp>
#include <boost/lockfree/spsc_queue.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "database_settings.h"
#include "drop_counter.h"
#include "epoch_recording.h"
#include "nmea_s.h"

class EpochTables;
class QDuckDB;

class QNMEAAPI : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t kRingCapacity = 4096;
  static constexpr int kTickMs = 200;
  // Epochs a catch-up asks the database for at a time.
  static constexpr quint64 kReadBatch = 8192;
  // Epochs one live list holds at most. Read back with its satellite tables an epoch takes some 10 KB, made on
  // this thread and freed on the GUI thread: a tick's backlog goes out as several lists, each made once the one
  // before is posted, so the GUI thread takes one in while the next is made and the allocator never has to
  // hold a whole backlog at once.
  static constexpr quint64 kLiveListEpochs = 512;
  enum GetMode { getLive = 1, getCatchUp = 2 };

  QNMEAAPI();
  // Drops the waiting epochs and releases appenders, connection and database; the file stays.
  ~QNMEAAPI() override;

  // The writing half of a tick: every epoch waiting in the ring becomes rows, then both appenders are
  // flushed, all in one transaction. A batch DuckDB refuses is dropped, counted and reported, and leaves no
  // row in either table; the epochs after it go on in a transaction of their own.
  void writePending();
  // The epochs written since the last read back, with their satellite tables, in row order; at most
  // kLiveListEpochs and as many as the read-back limit holds (one at least), the rest are read back next time.
  QList<nmea_s> readBack();
  // A catch-up's read-back: the epochs written since the last read back, as many as the read-back limit
  // holds (one at least). The rest of the recording is passed over and counted as left out.
  EpochRecording readRecording();

  // Any thread, before each push: while the store is open and a full ring of epochs is already on its way,
  // waits until a tick has taken some, however long the ticks take on a busy machine. A producer faster than
  // the writer thus slows down instead of losing epochs. An open store ticks until its thread is asked to
  // end, so the wait always ends.
  void reserveRoom();
  // Any thread, before the store's thread ends: from now on no producer waits for room.
  void releaseProducers();
  // Any thread: whether every epoch pushed so far has been written and its read-back emitted. While reading
  // back is off, written epochs wait for the catch-up and the store is not caught up.
  bool caughtUp();

  // The database of the store's tables, made with them when first asked for; null when their module cannot be
  // opened.
  QDuckDB* database();
  // Epochs taken from the ring since the store opened, read across threads: a busy writer shows its progress.
  quint64 epochsTaken() const { return taken.load(std::memory_order_relaxed); }
  // Epochs dropped because the ring was full, and because DuckDB refused their rows.
  quint64 ringDrops() const { return m_ringDrops.total(); }
  quint64 writeDrops() const { return m_writeDrops.total(); }

 signals:
  void qNMEAChanged(QList<nmea_s> epochs);
  void recordingRead(EpochRecording recording);

 public slots:
  // Deletes the configured database file, opens `path` with empty tables, under the database settings of the
  // settings file, and starts the tick; with reading back on, the new file is read back live. False, and the
  // store stays closed, when the file cannot be opened or the tables cannot be written.
  bool open(QString path);
  // Writes out what the appenders hold, deletes the configured file and drops the epochs still waiting.
  void close();
  bool isOpen() const { return opened.load(); }
  void push(nmea_s epoch);
  // Reading back off (and catch-up once on again), or on.
  void changeGet(bool on);

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  static constexpr std::size_t kRingAlignment = 64;
  using Ring = boost::lockfree::spsc_queue<
      nmea_s, boost::lockfree::allocator<boost::alignment::aligned_allocator<nmea_s, kRingAlignment>>>;

  // The store's tables, from their module, which the first call opens (the store's first open, on its own
  // thread); null, with the reason logged, when it cannot be opened.
  EpochTables* tables();
  // Appenders (made again where a failure released them) and a transaction for the next epochs of a tick; false,
  // with every waiting epoch dropped, when DuckDB refuses either.
  bool beginBatch();
  // The rows of `epochs` epochs did not reach the tables: count them, forget the signal rows not handed over,
  // start the appenders afresh and roll the tick's transaction back.
  void dropBatch(quint64 epochs);
  void readBackPhase();
  // `epochs` reserved places are free again: taken from the ring, or dropped.
  void releaseRoom(std::size_t epochs);
  // Epochs reserved by a producer and not yet written.
  bool epochsOnTheirWay();
  // Empties the ring without writing it; returns how many epochs it held.
  std::size_t discardWaiting();

  std::unique_ptr<EpochTables> epochTables;
  quint64 nmeaRowId = 0;  // row of the last epoch taken from the ring
  std::atomic<quint64> taken{0};  // nmeaRowId, for other threads
  quint64 readRowId = 0;  // row of the last epoch read back
  // Bytes one read-back may hold; each open takes it from the settings.
  std::size_t readBackLimit = DatabaseSettings::kDefaultReadBackLimitMiB << DatabaseSettings::kMiBShift;
  QBasicTimer timer;
  std::unique_ptr<Ring> ring;
  // Read by the GUI thread through the sender.
  std::atomic<bool> opened{false};
  std::atomic<bool> getEnabled{true};
  int getMode = getLive;
  // Epochs pushed (or on their way to `push`) and not yet taken from the ring.
  std::size_t reserved = 0;
  bool producersReleased = false;
  // Cleared before a tick takes epochs from the ring, set once a read-back has emitted every row written.
  std::atomic<bool> allReadBack{true};
  std::mutex roomMutex;
  std::condition_variable roomFreed;
  DropCounter m_ringDrops{"database ring", "epochs"};
  DropCounter m_writeDrops{"database", "epochs", "write failed"};
};

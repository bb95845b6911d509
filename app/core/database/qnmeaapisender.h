// The GUI thread's handle on the epoch store: owns the database thread and the worker on it, and reaches the
// worker only through queued signals.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>

#include "epoch_recording.h"
#include "nmea_s.h"

class QNMEAAPI;

class QNMEAAPISender : public QObject {
  Q_OBJECT

 public:
  explicit QNMEAAPISender(QObject* parent = nullptr);
  // Ends the database thread; the worker is deleted on it, after the epochs it holds are dropped.
  ~QNMEAAPISender() override;

  // Whether the store is open, read across threads.
  bool isOpen() const;
  // Epochs the store has taken to write since it opened, read across threads.
  quint64 epochsTaken() const;
  // Any thread, before each push: waits while the store is already a full ring of epochs behind.
  void reserveRoom();
  // Any thread: whether every epoch pushed has been written and read back; its list is then already posted.
  bool caughtUp();
  // Epochs the store could not keep: dropped by a full ring or refused by the database.
  quint64 droppedEpochs() const;

 signals:
  void push(nmea_s epoch);
  // Epochs read back from the store, emitted on the GUI thread.
  void qNMEAChanged(QList<nmea_s> epochs);
  // The epochs a catch-up read back at once, emitted on the GUI thread.
  void recordingRead(EpochRecording recording);
  // Queued: the emitter always gets false.
  bool open(QString path);
  void close();
  void changeGet(bool on);

 private:
  QNMEAAPI* worker;
  QThread thread;
};

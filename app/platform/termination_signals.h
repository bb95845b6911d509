// Turns the termination requests of the system (SIGTERM, SIGINT) into a Qt signal on the creating thread, so
// that the program can close as when its window is closed instead of dying with its data unsaved.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace dv {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // One object per process: it owns the handlers of both signals until it is destroyed.
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void received(int signal);

 private:
  void readPending();

  QSocketNotifier* notifier = nullptr;
};

}  // namespace dv

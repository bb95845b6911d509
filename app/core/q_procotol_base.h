// Base of every protocol front end the parser centre feeds: one byte at a time, on the parser thread.
#pragma once

#include <QObject>

class Q_Procotol_Base : public QObject {
  Q_OBJECT

 public:
  explicit Q_Procotol_Base(QObject* parent = nullptr);
  ~Q_Procotol_Base() override;

 public slots:
  // The next byte of the stream.
  virtual void input(char raw_data) = 0;
  // Drops any partial frame and the state accumulated so far.
  virtual void reset() = 0;
};

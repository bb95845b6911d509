// Base of every protocol front end the parser centre feeds, on the parser thread: byte by byte, or a stretch
// of bytes at a time where the front end can take one.
#pragma once

#include <QObject>
#include <cstddef>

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

 public:
  // Block feeding, for the parser centre; each does what `input` of the same bytes one by one would.
  // Feeds the leading bytes of data[0..size) that cannot make this front end emit anything and returns how
  // many; 0 when it cannot tell (the default).
  virtual std::size_t inputQuiet(const char* data, std::size_t size);
  // Feeds bytes of data[0..size), size above 0, at least one, and returns how many: the default feeds one. A
  // front end that emits stops after the byte that made it, so that a clear is seen before the next signal.
  virtual std::size_t inputBytes(const char* data, std::size_t size);
};

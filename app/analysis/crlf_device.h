// A write-only device that passes everything on to another device with every "\n" written as "\r\n": the
// line ends text files carry on every platform.
#pragma once

#include <QIODevice>

class CrlfDevice : public QIODevice {
 public:
  // `target` must be open for writing and outlive this device.
  explicit CrlfDevice(QIODevice* target);

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

 private:
  QIODevice* target;
};

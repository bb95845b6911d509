#include "crlf_device.h"

CrlfDevice::CrlfDevice(QIODevice* target) : target(target) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

qint64 CrlfDevice::readData(char*, qint64) { return -1; }

qint64 CrlfDevice::writeData(const char* data, qint64 size) {
  static constexpr char kCrlf[] = "\r\n";
  qint64 start = 0;
  for (qint64 i = 0; i < size; ++i) {
    if (data[i] != '\n') continue;
    if (target->write(data + start, i - start) != i - start || target->write(kCrlf, 2) != 2) return -1;
    start = i + 1;
  }
  if (target->write(data + start, size - start) != size - start) return -1;
  return size;
}

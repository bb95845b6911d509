#include "image_crc.h"

#include "lumo_base.h"
#include "flasher_files.h"

#include <QFile>
#include <QtEndian>

namespace {
}

std::uint32_t imageCrc(const QByteArray& image) {
  const auto size = static_cast<std::uint32_t>(image.size());
  const quint32 littleEndianSize = qToLittleEndian<quint32>(size);
  std::uint32_t crc = LUMO_CRC32(0, reinterpret_cast<const std::uint8_t*>(&littleEndianSize), sizeof littleEndianSize);
  return LUMO_CRC32(crc, reinterpret_cast<const std::uint8_t*>(image.constData()), size);
}

bool imageFacts(const QString& path, QString& size, QString& crc) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
  const QByteArray image = file.readAll();
  crc = QString::number(imageCrc(image), dv::kHexBase).toUpper();
  size = QString::number(image.size());
  return true;
}

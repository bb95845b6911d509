#include "binary_command.h"

namespace {

constexpr int kByteBits = 8;
constexpr uint32_t kByteMask = 0xFF;

}  // namespace

QString hexText(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

QByteArray bytesOfHexText(const QString& text) { return QByteArray::fromHex(text.toLatin1()); }

BinaryCommand binaryCommand(const QByteArray& bytes) { return {hexText(bytes), bytes, QString(), QString()}; }

BinaryCommand refusedCommand(const QString& reason) { return {QString(), QByteArray(), reason, QString()}; }

void appendByte(QByteArray& bytes, uint32_t value) { bytes.append(static_cast<char>(value & kByteMask)); }

void appendLittleEndian(QByteArray& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) appendByte(bytes, value >> (kByteBits * i));
}

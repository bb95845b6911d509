#include "binary_command.h"

QString hexText(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

QByteArray bytesOfHexText(const QString& text) { return QByteArray::fromHex(text.toLatin1()); }

BinaryCommand binaryCommand(const QByteArray& bytes) { return {hexText(bytes), bytes, QString()}; }

BinaryCommand refusedCommand(const QString& reason) { return {QString(), QByteArray(), reason}; }

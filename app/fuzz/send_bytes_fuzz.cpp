// The send bar's byte builders over any text: the first byte picks the text format, the second the checksum
// kind and the line ending, the rest is the typed text (as UTF-8) and the extra text of a script row.
#include "send_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Formats and kinds beyond the lists, and negative ones, come from script files.
  const int format = static_cast<int8_t>(data[0]) % 5;
  const int kind = static_cast<int8_t>(data[1]) % 5;
  const int suffix = static_cast<int8_t>(data[1]) / 5 % 8;
  const QByteArray rest(reinterpret_cast<const char*>(data + 2), static_cast<int>(size - 2));
  const int split = rest.indexOf('\0');
  const QString text = QString::fromUtf8(split < 0 ? rest : rest.left(split));
  const QString checksum = computeChecksumText(text, format, kind);
  DataItem item;
  item.format = format;
  item.protocol = kind;
  item.Suffix = suffix;
  item.SendData = (text + checksum).toUtf8();
  if (split >= 0) item.CRCData = rest.mid(split + 1);
  buildSendBytes(item);
  return 0;
}

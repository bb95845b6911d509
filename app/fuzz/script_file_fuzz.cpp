// Script files of the script sender: the first byte chooses the JSON or the INI reader, the rest is the file's
// text. Every row read must be one the rows can show and send; an entry numbered far beyond the few a file holds
// must not make rows for the numbers between.
#include <QDir>
#include <QFile>
#include <QString>
#include <unistd.h>

#include "script_file.h"
#include "script_send_item.h"
#include "send_bytes.h"

namespace {

// Rows made from a file go through the live update as loading does, then become bytes as a run would.
void sendAll(std::vector<DataItem> rows) {
  for (DataItem& row : rows) {
    settleAsShown(row);
    buildSendBytes(row);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray text(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  if (data[0] & 1) {
    const JsonScript script = readJsonScript(text);
    if (script.rows) sendAll(*script.rows);
    return 0;
  }
  static const QString path = QDir::temp().filePath(QStringLiteral("script_file_fuzz_%1.ini").arg(::getpid()));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  file.write(text);
  file.close();
  sendAll(readIniScript(path));
  return 0;
}

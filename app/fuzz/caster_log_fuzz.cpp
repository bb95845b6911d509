// Any bytes as the caster program's standard error, cut into reads at a position the input chooses: every
// line is read for its event; an event's words come from the line itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "caster_log_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
  const int cut = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);
  CasterLogLines lines;
  QStringList taken = lines.take(bytes.left(cut));
  taken += lines.take(bytes.mid(cut));
  for (const QString& line : taken) {
    if (line.isEmpty()) std::abort();
    const CasterLogEvent event = readCasterLogLine(line);
    if (event.kind == CasterLogEvent::None) continue;
    if (!line.contains(event.last) || !line.contains(event.secondLast) || !line.startsWith(event.time)) std::abort();
  }
  return 0;
}

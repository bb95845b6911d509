// A caster's answer over arbitrary bytes cut into arbitrary reads: the classification of the growing reply, the
// mount points and the mount point table's rows of what it sent as text.
#include <cstdlib>

#include "caster_reply.h"

namespace {

void checkVerdict(const ntrip::CasterReply::Verdict& verdict, const QByteArray& whole) {
  using Kind = ntrip::CasterReply::Kind;
  // The stream's first bytes are the end of what came; a table is all of it.
  if (verdict.kind == Kind::Streaming && !whole.endsWith(verdict.data)) std::abort();
  if (verdict.kind == Kind::SourceTable && verdict.data != whole) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets the size of the reads.
  const int readSize = 1 + data[0] % 64;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  ntrip::CasterReply reply;
  for (int offset = 0; offset < bytes.size(); offset += readSize) {
    checkVerdict(reply.add(bytes.mid(offset, readSize)), bytes.left(offset + readSize));
  }
  checkVerdict(reply.closed(), bytes);

  const QString text = QString::fromUtf8(bytes);
  for (const QString& point : ntrip::mountPoints(text)) {
    if (point.isEmpty() || point.contains(QLatin1Char('\n'))) std::abort();
  }
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const auto row = ntrip::mountTableRow(line);
    if (row && row->size() > line.count(QLatin1Char(';')) - 1) std::abort();
  }
  return 0;
}

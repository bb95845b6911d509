// An HTTP answer over arbitrary bytes cut into arbitrary reads: what is read is what the bytes read in one piece
// give, and the body never passes its bound.
#include <cstdlib>

#include "http_answer_reader.h"

namespace {

constexpr qint64 kBodyBound = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte sets the size of the reads and whether the service closes after the bytes.
  constexpr uint8_t kReadSizeBits = 0x3f, kClosedBit = 0x40;
  const int readSize = 1 + (data[0] & kReadSizeBits);
  const bool closed = (data[0] & kClosedBit) != 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
  HttpAnswerReader whole(kBodyBound), pieces(kBodyBound);
  whole.take(bytes);
  for (int offset = 0; offset < bytes.size(); offset += readSize) pieces.take(bytes.mid(offset, readSize));
  if (closed) {
    whole.end();
    pieces.end();
  }
  if (whole.state() != pieces.state() || whole.status() != pieces.status()) std::abort();
  if (whole.state() == HttpAnswerReader::State::Complete && whole.body() != pieces.body()) std::abort();
  if (whole.body().size() > kBodyBound || whole.status() < 0 || whole.status() > 999) std::abort();
  return 0;
}

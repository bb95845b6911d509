#include "gzip.h"

#include <zlib.h>

namespace gzip {

namespace {

constexpr int kGzipOnlyWindowBits = 15 + 16;
// A zlib header offered once when the stream reports damaged data.
std::uint8_t dummy_head[2] = {0x78, 0x01};

}  // namespace

int gzDecompress(const std::uint8_t* source, std::size_t length, std::uint8_t* destination, std::size_t& capacity) {
  z_stream stream{};
  stream.next_in = const_cast<Bytef*>(source);
  stream.avail_in = static_cast<uInt>(length);
  stream.next_out = destination;
  stream.avail_out = static_cast<uInt>(capacity);
  if (source == nullptr || destination == nullptr || inflateInit2(&stream, kGzipOnlyWindowBits) != Z_OK) return -1;

  bool dummy_offered = false;
  while (stream.total_out < capacity && stream.total_in < length) {
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) break;
    if (result == Z_OK) continue;
    if (result == Z_DATA_ERROR && !dummy_offered) {
      dummy_offered = true;
      Bytef* resume = stream.next_in;
      const uInt left = stream.avail_in;
      stream.next_in = dummy_head;
      stream.avail_in = sizeof dummy_head;
      if (inflate(&stream, Z_NO_FLUSH) != Z_OK) {
        inflateEnd(&stream);
        return -1;
      }
      stream.next_in = resume;
      stream.avail_in = left;
      continue;
    }
    // Z_BUF_ERROR: the input ended inside the stream, which the caller's checks judge.
    if (result == Z_BUF_ERROR) break;
    inflateEnd(&stream);
    return -1;
  }
  if (inflateEnd(&stream) != Z_OK) return -1;
  capacity = stream.total_out;
  return 0;
}

}  // namespace gzip

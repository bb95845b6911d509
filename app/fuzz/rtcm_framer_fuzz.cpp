// Any bytes, in pieces of any size, through the FusionEngine client's RTCM 3 framer, in a buffer of its own or a
// lent one (at any offset from a 4-byte boundary) of a capacity the input chooses: every frame it accepts is a
// whole RTCM 3 frame with a matching CRC, held inside its buffer; OnData reports exactly the bytes of those
// frames, and the count of accepted frames is theirs. The address checker sees any read past the buffer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "lumo_base.h"
#include "rtcm_framer.h"

namespace {

constexpr size_t kSettingBytes = 3;  // capacity (11 bits), lent or own, offset, piece size
constexpr int kCapacityHighShift = 3;
constexpr uint8_t kCapacityLowMask = 0x07;
constexpr uint8_t kLentBit = 0x08;
constexpr int kOffsetShift = 4;
constexpr uint8_t kOffsetMask = 0x03;
constexpr uint8_t kPieceMask = 0x3F;
constexpr size_t kHeaderBytes = 3;
constexpr size_t kCrcBytes = 3;
constexpr uint32_t kLengthMask = 0x3FF;
constexpr uint8_t kPreamble = 0xD3;

// Where the framer keeps its bytes, to tell that every frame it hands on lies inside.
const uint8_t* heldFrom = nullptr;
const uint8_t* heldTo = nullptr;
size_t framesSeen = 0;
size_t bytesSeen = 0;

void check(uint16_t, const void* frame, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(frame);
  if (heldFrom != nullptr && (bytes < heldFrom || bytes + length > heldTo)) std::abort();
  if (length < kHeaderBytes + kCrcBytes || bytes[0] != kPreamble) std::abort();
  if ((((uint32_t{bytes[1]} << 8) | bytes[2]) & kLengthMask) + kHeaderBytes + kCrcBytes != length) std::abort();
  const uint32_t carried = (uint32_t{bytes[length - 3]} << 16) | (uint32_t{bytes[length - 2]} << 8) | bytes[length - 1];
  if (LUMO_CRC24q(bytes, static_cast<int>(length - kCrcBytes)) != carried) std::abort();
  ++framesSeen;
  bytesSeen += length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kSettingBytes) return 0;
  const size_t capacity = (size_t{data[0]} << kCapacityHighShift) | (data[1] & kCapacityLowMask);
  const bool lent = (data[1] & kLentBit) != 0;
  const size_t offset = (data[1] >> kOffsetShift) & kOffsetMask;
  const size_t piece = 1 + (data[2] & kPieceMask);
  data += kSettingBytes;
  size -= kSettingBytes;

  // Exactly the lent capacity, so that the address checker marks the first byte after it.
  std::vector<uint8_t> buffer(lent ? capacity + offset : 0);
  point_one::rtcm::RTCMFramer framer(lent ? buffer.data() + offset : nullptr, capacity);
  heldFrom = lent ? buffer.data() : nullptr;
  heldTo = lent ? buffer.data() + buffer.size() : nullptr;
  framesSeen = 0;
  bytesSeen = 0;
  framer.SetMessageCallback(check);
  size_t reported = 0;
  for (size_t at = 0; at < size; at += piece) reported += framer.OnData(data + at, std::min(piece, size - at));
  if (reported != bytesSeen || framer.GetNumDecodedMessages() != framesSeen) std::abort();
  return 0;
}

#include "fusion_crc.h"

#include <array>

namespace {

constexpr uint32_t kFusionCrcPolynomial = 0xEDB88320u;  // 0x04C11DB7 bit-reversed
constexpr std::size_t kFusionCrcTableSize = 256;
constexpr int kFusionBitsPerByte = 8;
constexpr uint32_t kCrcByteMask = 0xFFu;
// The header: sync (2), reserved (2), CRC (4), then the 16 covered header bytes, the payload size among them.
constexpr std::size_t kFusionCoveredFrom = 8;
constexpr std::size_t kFusionPayloadSizeAt = 16;
constexpr std::size_t kFusionCoveredHeaderBytes = 16;
constexpr std::size_t kFusionSizeBytes = 4;

using FusionCrcTable = std::array<uint32_t, kFusionCrcTableSize>;

const FusionCrcTable& fusionCrcTable() {
  // A function's static is initialised exactly once even when threads reach it together.
  static const FusionCrcTable table = [] {
    FusionCrcTable entries{};
    for (uint32_t n = 0; n < kFusionCrcTableSize; ++n) {
      uint32_t value = n;
      for (int bit = 0; bit < kFusionBitsPerByte; ++bit) {
        value = (value & 1u) != 0 ? (value >> 1) ^ kFusionCrcPolynomial : value >> 1;
      }
      entries[n] = value;
    }
    return entries;
  }();
  return table;
}

}  // namespace

namespace point_one::fusion_engine::messages {

uint32_t CalculateCRC(const void* buffer, size_t length, uint32_t initial_value) {
  const FusionCrcTable& table = fusionCrcTable();
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  uint32_t crc = ~initial_value;
  for (size_t i = 0; i < length; ++i) crc = table[(crc ^ bytes[i]) & kCrcByteMask] ^ (crc >> kFusionBitsPerByte);
  return ~crc;
}

uint32_t CalculateCRC(const void* buffer) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  uint32_t payloadSize = 0;  // little-endian
  for (size_t i = kFusionSizeBytes; i-- > 0;) {
    payloadSize = (payloadSize << kFusionBitsPerByte) | bytes[kFusionPayloadSizeAt + i];
  }
  return CalculateCRC(bytes + kFusionCoveredFrom, size_t{payloadSize} + kFusionCoveredHeaderBytes, 0);
}

}  // namespace point_one::fusion_engine::messages

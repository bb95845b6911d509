// Test helper: builds RTCM 3 frames field by field, and reads recorded streams.
#pragma once

#include "lumo_base.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rtcm3_test {

using Bytes = std::vector<uint8_t>;

// Appends fields MSB first after the frame header; frame() closes the payload and adds header and CRC.
class FrameBuilder {
 public:
  explicit FrameBuilder(uint32_t msg_num) { put(12, msg_num); }

  FrameBuilder& put(int bits, uint64_t value) {
    for (int i = bits - 1; i >= 0; --i) {
      if (bit_ % 8 == 0) payload_.push_back(0);
      if ((value >> i) & 1u) payload_.back() |= static_cast<uint8_t>(0x80u >> (bit_ % 8));
      ++bit_;
    }
    return *this;
  }
  FrameBuilder& put_signed(int bits, int64_t value) { return put(bits, static_cast<uint64_t>(value)); }

  Bytes frame() const { return wrap(payload_); }

  // Header and CRC around any payload (the length field holds payload.size()).
  static Bytes wrap(const Bytes& payload) {
    Bytes f(payload.size() + 6);
    f[0] = 0xD3;
    f[1] = static_cast<uint8_t>((payload.size() >> 8) & 0x03);
    f[2] = static_cast<uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), f.begin() + 3);
    reseal(f);
    return f;
  }

  // Rewrites the CRC (the last 3 bytes) after a test changed the frame.
  static void reseal(Bytes& f) {
    const size_t n = f.size() - 3;
    const uint32_t crc = LUMO_CRC24q(f.data(), static_cast<int>(n));
    f[n] = static_cast<uint8_t>(crc >> 16);
    f[n + 1] = static_cast<uint8_t>(crc >> 8);
    f[n + 2] = static_cast<uint8_t>(crc);
  }

 private:
  Bytes payload_;
  int bit_ = 0;
};

// An MSM frame up to its masks: a fixed header, then satellites and signals by their 1-based mask positions and
// the cell bits, satellite-major. The satellite and cell columns follow with put().
inline FrameBuilder msm_frame(uint32_t msg_num, const std::vector<int>& sats, const std::vector<int>& sigs,
                              const std::vector<int>& cells) {
  FrameBuilder f(msg_num);
  f.put(12, 42).put(30, 318945000).put(1, 1).put(3, 5).put(7, 0).put(2, 1).put(2, 2).put(1, 0).put(3, 4);
  uint64_t sat_mask = 0;
  for (int s : sats) sat_mask |= uint64_t{1} << (64 - s);
  uint64_t sig_mask = 0;
  for (int s : sigs) sig_mask |= uint64_t{1} << (32 - s);
  f.put(64, sat_mask).put(32, sig_mask);
  for (int c : cells) f.put(1, static_cast<uint64_t>(c));
  return f;
}

inline Bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace rtcm3_test

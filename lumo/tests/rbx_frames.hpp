// Test helper: RBX and 'V' 'N' frames built from class, id and payload, with the checksum summed byte by byte.
#pragma once

#include "lumo_rbx.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A and B of the 8-bit Fletcher sum, the plain definition.
inline uint16_t fletcher_reference(const uint8_t* data, size_t size) {
  uint8_t a = 0;
  uint8_t b = 0;
  for (size_t i = 0; i < size; ++i) {
    a = static_cast<uint8_t>(a + data[i]);
    b = static_cast<uint8_t>(b + a);
  }
  return static_cast<uint16_t>(a << 8 | b);
}

// A frame of the Fletcher-framed protocols (RBX, 'V' 'N'): sync bytes, class, id, length, payload, checksum.
inline Bytes fletcher_frame(uint8_t sync_1, uint8_t sync_2, uint8_t msg_class, uint8_t msg_id, const Bytes& payload) {
  const size_t length = payload.size();
  Bytes f(length + 8);
  f[0] = sync_1;
  f[1] = sync_2;
  f[2] = msg_class;
  f[3] = msg_id;
  f[4] = static_cast<uint8_t>(length);
  f[5] = static_cast<uint8_t>(length >> 8);
  std::copy(payload.begin(), payload.end(), f.begin() + 6);
  const uint16_t sum = fletcher_reference(f.data() + 2, length + 4);
  f[length + 6] = static_cast<uint8_t>(sum >> 8);
  f[length + 7] = static_cast<uint8_t>(sum);
  return f;
}

inline Bytes rbx_frame(uint8_t msg_class, uint8_t msg_id, const Bytes& payload) {
  return fletcher_frame(LUMO_RBX_SYNC_1, LUMO_RBX_SYNC_2, msg_class, msg_id, payload);
}

// The parts one after the other, as one byte stream.
inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline const char* chars(const Bytes& bytes) { return reinterpret_cast<const char*>(bytes.data()); }

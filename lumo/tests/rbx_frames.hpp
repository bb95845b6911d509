// Test helper: RBX frames built from class, id and payload, with the checksum summed byte by byte.
#pragma once

#include "lumo_rbx.h"

#include <cstdint>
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

inline Bytes rbx_frame(uint8_t msg_class, uint8_t msg_id, const Bytes& payload) {
  Bytes f = {LUMO_RBX_SYNC_1, LUMO_RBX_SYNC_2, msg_class, msg_id, static_cast<uint8_t>(payload.size()),
             static_cast<uint8_t>(payload.size() >> 8)};
  f.insert(f.end(), payload.begin(), payload.end());
  const uint16_t sum = fletcher_reference(f.data() + 2, f.size() - 2);
  f.push_back(static_cast<uint8_t>(sum >> 8));
  f.push_back(static_cast<uint8_t>(sum));
  return f;
}

inline const char* chars(const Bytes& bytes) { return reinterpret_cast<const char*>(bytes.data()); }

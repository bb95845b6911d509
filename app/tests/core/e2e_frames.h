// E2E Profile 4 frames built for tests, around the RTCM 3 frame a module sends in them.
#pragma once

#include <cstdint>
#include <vector>

#include "crc_params.h"

constexpr crc_params kCrc32P4{32, 0xF4ACFB13, 0xFFFFFFFF, true, true, 0xFFFFFFFF};
constexpr uint8_t kE2EFlags = 0x03;  // bits 4-5 clear: the payload is an RTCM 3 frame

// An E2E Profile 4 frame around `payload`, its CRC-32P4 over bytes 4-11 and the payload.
inline std::vector<uint8_t> e2eFrame(const std::vector<uint8_t>& payload, uint16_t counter,
                                     uint8_t flags = kE2EFlags) {
  const auto length = static_cast<uint16_t>(payload.size() + 12);
  std::vector<uint8_t> f = {0x0F, 0xF0, 0x5A, flags, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length),
                            static_cast<uint8_t>(counter >> 8), static_cast<uint8_t>(counter), 0, 0, 0, 0, 0, 0,
                            0, 0};
  std::vector<uint8_t> covered(f.begin() + 4, f.begin() + 12);
  covered.insert(covered.end(), payload.begin(), payload.end());
  const uint32_t crc = kCrc32P4.compute(covered.data(), static_cast<int>(covered.size()));
  for (int i = 0; i < 4; ++i) f[12 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  f.insert(f.end(), payload.begin(), payload.end());
  return f;
}

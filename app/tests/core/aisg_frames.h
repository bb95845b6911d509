// Test helper: AISG HDLC frames from their decoded contents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "crc_params.h"

using AisgBytes = std::vector<uint8_t>;

// The body (address, control, information) with its X-25 check sequence, low byte first.
inline AisgBytes withFcs(AisgBytes body) {
  const uint32_t fcs = kCrc16X25.compute(body.data(), static_cast<int>(body.size()));
  body.push_back(static_cast<uint8_t>(fcs));
  body.push_back(static_cast<uint8_t>(fcs >> 8));
  return body;
}

// '~', the bytes with '~' sent as "}^" and '}' as "}]", '~'.
inline std::string aisgRaw(const AisgBytes& bytes) {
  std::string raw = "~";
  for (uint8_t b : bytes) {
    if (b == '~') {
      raw += "}^";
    } else if (b == '}') {
      raw += "}]";
    } else {
      raw += static_cast<char>(b);
    }
  }
  return raw + "~";
}

inline std::string aisgFrame(const AisgBytes& body) { return aisgRaw(withFcs(body)); }

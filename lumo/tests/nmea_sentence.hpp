// Builds NMEA sentences with their correct checksum for tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// "$" body "*" two upper-case hex digits of the XOR of body, without CR LF.
inline std::string nmea_sentence(const std::string& body) {
  uint8_t sum = 0;
  for (char c : body) sum ^= static_cast<uint8_t>(c);
  char digits[3];
  std::snprintf(digits, sizeof(digits), "%02X", sum);
  return "$" + body + "*" + digits;
}

// The sentence with its CR LF, as a receiver sends it.
inline std::string nmea_line(const std::string& body) { return nmea_sentence(body) + "\r\n"; }

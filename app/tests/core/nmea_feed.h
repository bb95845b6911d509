// Feeding NMEA text to a front end in tests, and the captures.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "proprietary_sentence.hpp"
#include "q_nmea.h"

inline void feed(Q_Procotol_Base& frontEnd, const std::string& bytes) {
  for (const char byte : bytes) frontEnd.input(byte);
}

// Checksummed sentences with CR LF, one per body.
inline std::string sentences(std::initializer_list<std::string> bodies) {
  std::string text;
  for (const std::string& body : bodies) text += checksummed(body);
  return text;
}

// A capture of the gpsd test data, as its bytes.
inline std::string gpsdCapture(const char* name) {
  std::ifstream in(std::string(LUMO_TEST_DATA_DIR "/gpsd/") + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::string zedF9pCapture() { return gpsdCapture("ublox-zed-f9p-nmea.log"); }

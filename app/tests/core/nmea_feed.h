// Feeding NMEA text to a front end in tests, and the ZED-F9P capture.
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

inline std::string zedF9pCapture() {
  std::ifstream in(LUMO_TEST_DATA_DIR "/gpsd/ublox-zed-f9p-nmea.log", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

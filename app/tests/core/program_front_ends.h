// The program's three front ends, with every frame they announce logged in order (on the thread that feeds
// them) by protocol and contents: block feeding is held to what byte feeding announces.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "q_nmea.h"
#include "q_rbx.h"
#include "q_rtcm3.h"

class ProgramFrontEnds {
 public:
  ProgramFrontEnds() {
    QObject::connect(&nmea, &Q_NMEA::getInputNMEA, [this](const char* text) { add("NMEA " + std::string(text)); });
    QObject::connect(&nmea, &Q_NMEA::nmeaFrameGet, [this](nmea_s&) { add("epoch"); });
    QObject::connect(&rtcm, &Q_RTCM3::getInputRTCM,
                     [this](const char* frame, uint16_t length) { add("RTCM " + std::string(frame, length)); });
    QObject::connect(&rbx, &Q_RBX::parserRBX_ExtractChanged, [this](LUMO_RBX_MSG_Base* base) {
      add("RBX " + std::string(reinterpret_cast<const char*>(base->frame), base->frame_length));
    });
  }
  // Byte by byte, each to every front end in key order.
  void feedEachByte(const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      nmea.input(bytes[i]);
      rtcm.input(bytes[i]);
      rbx.input(bytes[i]);
    }
  }
  std::vector<std::string> take() {
    std::lock_guard<std::mutex> lock(mutex);
    return std::exchange(log, {});
  }

  Q_NMEA nmea;
  Q_RTCM3 rtcm;
  Q_RBX rbx{nullptr, nullptr, nullptr};

 private:
  void add(std::string entry) {
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back(std::move(entry));
  }
  std::mutex mutex;
  std::vector<std::string> log;
};

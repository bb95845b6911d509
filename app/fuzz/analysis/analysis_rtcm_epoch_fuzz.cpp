// Any byte stream as a rover's and as a base's RTCM 3 recording, with the week set so that observations and
// station messages are converted: every satellite carries a number, epochs stay within the numbering, and
// every parsed list is released (the leak checker sees it).
#include "rtcm_epoch.h"

#include <cstdlib>

namespace {
constexpr int32_t kWeek = 2244;
constexpr uint16_t kMaxSatelliteNumber = 182;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rtcmAlignment = RtcmAlignmentState();
  rtcmAlignment.ephWeek = kWeek;
  nolvex::SNavData nav;
  nolvex::SObsData rover, base;
  RtcmEpochStream roverStream, baseStream;
  for (size_t i = 0; i < size; ++i) {
    if (readRtcmEpoch(&nav, &rover, roverStream, data[i], true)) {
      for (const auto& entry : rover.sats) {
        if (entry.first > kMaxSatelliteNumber) std::abort();
      }
      rover.sats.clear();
    }
    if (rtcmAlignment.ephWeek == 0) rtcmAlignment.ephWeek = kWeek;
    readRtcmEpoch(nullptr, &base, baseStream, data[i], false);
  }
  for (const auto& entry : nav.ephs) {
    if (entry.first == 0 || entry.first > kMaxSatelliteNumber) std::abort();
  }
  return 0;
}

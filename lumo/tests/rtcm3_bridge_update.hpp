// Test helper: a frame through the RTCM 3 parser of its message number and the bridge into a decoder state,
// as DRAVO2's RTCM 3 front end does it.
#pragma once

#include "lumo_rtcm3_bridge.h"
#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtcm3_msm.h"
#include "lumo_rtcm3_station.h"

#include <cstdint>
#include <memory>

namespace rtcm3_test {

// The bridge's result; frames without a parser go in as their base record.
inline int update(const uint8_t* frame, uint16_t length, LUMO_RTCM_S* rtcm) {
  LUMO_RTCM3_MSG_Base_T base;
  LUMO_Get_RTCM3_Base(&base, frame, length);
  auto parsed = [&](auto parser, auto* record) {
    parser(record, &base, base.frame, base.frame_length);
    return LUMO_RTCM3_UpdateRTKLIB(&record->base, rtcm);
  };
  switch (base.msg_num) {
    case 1005: return parsed(LUMO_Parser_RTCM3_1005, std::make_unique<LUMO_RTCM3_MSG_1005_T>().get());
    case 1006: return parsed(LUMO_Parser_RTCM3_1006, std::make_unique<LUMO_RTCM3_MSG_1006_T>().get());
    case 1019: return parsed(LUMO_Parser_RTCM3_1019, std::make_unique<LUMO_RTCM3_MSG_1019_T>().get());
    case 1020: return parsed(LUMO_Parser_RTCM3_1020, std::make_unique<LUMO_RTCM3_MSG_1020_T>().get());
    case 1029: return parsed(LUMO_Parser_RTCM3_1029, std::make_unique<LUMO_RTCM3_MSG_1029_T>().get());
    case 1041: return parsed(LUMO_Parser_RTCM3_1041, std::make_unique<LUMO_RTCM3_MSG_1041_T>().get());
    case 1042: return parsed(LUMO_Parser_RTCM3_1042, std::make_unique<LUMO_RTCM3_MSG_1042_T>().get());
    case 1044: return parsed(LUMO_Parser_RTCM3_1044, std::make_unique<LUMO_RTCM3_MSG_1044_T>().get());
    case 1045: return parsed(LUMO_Parser_RTCM3_1045, std::make_unique<LUMO_RTCM3_MSG_1045_T>().get());
    case 1046: return parsed(LUMO_Parser_RTCM3_1046, std::make_unique<LUMO_RTCM3_MSG_1046_T>().get());
    default: break;
  }
  // MSM records own lists, cleared after the bridge has read them.
  auto parsed_msm = [&](auto parser, auto record, auto clear) {
    const int result = parsed(parser, record.get());
    clear(record.get());
    return result;
  };
  if (LUMO_GetRTCMMSMSYS(base.msg_num) != LUMO_RTCM3_SYS_NONE && base.msg_num % 10 == 4) {
    return parsed_msm(LUMO_Parser_RTCM3_MSM4, std::make_unique<LUMO_RTCM3_MSG_MSM4_T>(), LUMO_RTCM3_MSM4_Clear);
  }
  if (LUMO_GetRTCMMSMSYS(base.msg_num) != LUMO_RTCM3_SYS_NONE && base.msg_num % 10 == 7) {
    return parsed_msm(LUMO_Parser_RTCM3_MSM7, std::make_unique<LUMO_RTCM3_MSG_MSM7_T>(), LUMO_RTCM3_MSM7_Clear);
  }
  return LUMO_RTCM3_UpdateRTKLIB(&base, rtcm);
}

// Message numbers that both the parsers with the bridge and the decoder on its own read.
inline bool read_by_both(uint32_t msg) {
  switch (msg) {
    case 1005: case 1006: case 1019: case 1020: case 1029: case 1041: case 1042: case 1044: case 1045: case 1046:
      return true;
    default:
      return LUMO_GetRTCMMSMSYS(msg) != LUMO_RTCM3_SYS_NONE && (msg % 10 == 4 || msg % 10 == 7);
  }
}

}  // namespace rtcm3_test

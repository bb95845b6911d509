// The records the RTCM 3 front end parses frames into: one per message kind, each overwritten by the next
// frame of its kind. No Qt, so the parsing can be exercised on its own.
#pragma once

#include <cstdint>

#include "lumo_rtcm3.h"
#include "lumo_rtcm3_999.h"
#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtcm3_msm.h"
#include "lumo_rtcm3_station.h"

class Rtcm3Records {
 public:
  // Exactly one is set: the message-999 record for message 999, else the message's record. A kind without
  // parser gives its base record. Each record begins with its base, so the pointer reads as either.
  struct Parsed {
    LUMO_RTCM3_MSG_Base_T* message = nullptr;
    LUMO_RTCM3_MSG_999_Base_T* message999 = nullptr;
  };

  Rtcm3Records() = default;
  ~Rtcm3Records();
  Rtcm3Records(const Rtcm3Records&) = delete;
  Rtcm3Records& operator=(const Rtcm3Records&) = delete;

  // Classifies and parses one complete frame. The records are valid until the next frame of their kind.
  Parsed parse(const uint8_t* frame, uint16_t length);

  // Frees the satellite and cell lists of a parsed MSM4 or MSM7 record, given by its head; a record of any
  // other message is left alone. Releasing twice is harmless.
  static void releaseMsmLists(LUMO_RTCM3_MSG_Base_T* message);

 private:
  LUMO_RTCM3_MSG_Base_T* parseMessage(const uint8_t* frame, uint16_t length);
  LUMO_RTCM3_MSG_999_Base_T* parse999(const uint8_t* frame, uint16_t length);

  LUMO_RTCM3_MSG_Base_T base{};
  LUMO_RTCM3_MSG_1005_T m1005{};
  LUMO_RTCM3_MSG_1006_T m1006{};
  LUMO_RTCM3_MSG_1013_T m1013{};
  LUMO_RTCM3_MSG_1019_T m1019{};
  LUMO_RTCM3_MSG_1020_T m1020{};
  LUMO_RTCM3_MSG_1029_T m1029{};
  LUMO_RTCM3_MSG_1041_T m1041{};
  LUMO_RTCM3_MSG_1042_T m1042{};
  LUMO_RTCM3_MSG_1044_T m1044{};
  LUMO_RTCM3_MSG_1045_T m1045{};
  LUMO_RTCM3_MSG_1046_T m1046{};
  LUMO_RTCM3_MSG_MSM4_T msm4{};  // all seven systems
  LUMO_RTCM3_MSG_MSM7_T msm7{};

  LUMO_RTCM3_MSG_999_Base_T base999{};
  LUMO_RTCM3_MSG_999_RSS_T rss{};
  LUMO_RTCM3_MSG_999_RCC_T rcc{};
  LUMO_RTCM3_MSG_999_PVT_T pvt{};
  LUMO_RTCM3_MSG_999_POSQM_T posqm{};
  LUMO_RTCM3_MSG_999_RESP_T resp{};
  LUMO_RTCM3_MSG_999_EPVT_T epvt{};
  LUMO_RTCM3_MSG_999_AUX_T aux{};
  LUMO_RTCM3_MSG_999_RFS_T rfs{};
  LUMO_RTCM3_MSG_999_FWVER_T fwver{};
  LUMO_RTCM3_MSG_999_SIGQM2_T sigqm2{};
  LUMO_RTCM3_MSG_999_IFBDATA_T ifbdata{};
  LUMO_RTCM3_MSG_999_STGSV_T stgsv{};
  LUMO_RTCM3_MSG_999_STGSA_T stgsa{};
  LUMO_RTCM3_MSG_999_STGST_T stgst{};
  LUMO_RTCM3_MSG_999_SENS_T sens{};
};

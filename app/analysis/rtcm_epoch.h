// RTCM 3 bytes of a rover or base recording into the analysis's records: ephemerides of the rover stream into
// the navigation set, station positions and MSM4/MSM7 observations into the station's epoch, dated from the
// MSM time field, the week of the latest ephemeris and the latest rover epoch.
#pragma once

#include "analysis_records.h"
#include "qc_gtime.h"
#include "rtcm3_frame_reader.h"

#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtcm3_msm.h"
#include "lumo_rtcm3_station.h"

#include <cstdint>
#include <deque>
#include <vector>

// An RTCM QZSS satellite id plus this is the satellite's PRN (J01 = 193).
inline constexpr int kQzssPrnBase = 192;

// The alignment's process-wide state: one analysis at a time.
struct RtcmAlignmentState {
  gtime referenceTime{};  // latest rover MSM epoch; time 0 = none yet
  int32_t ephWeek = 0;    // GPS week of the latest rover ephemeris; 0 = none yet (gates MSM and 1005/1006)
  bool stationFixed = false;  // a 1005/1006 was taken: EPVT positions are ignored from then on
};
extern RtcmAlignmentState rtcmAlignment;

// One RTCM 3 byte stream: the shared frame reader, and the frames that arrived after an epoch ended within
// the same byte (a false preamble's replay can give several), kept for the next call.
struct RtcmEpochStream {
  Rtcm3FrameReader reader;
  std::deque<std::vector<uint8_t>> held;
};

// Feeds one byte; true when it completed an MSM4 or MSM7 message whose multiple-message bit is 0. nav is the
// rover's navigation set (ephemerides are taken only with one); rover 1 for the rover stream, 0 for the base.
bool readRtcmEpoch(nolvex::SNavData* nav, nolvex::SObsData* epoch, RtcmEpochStream& stream, uint8_t byte,
                   bool rover);

// One ephemeris message into the navigation set (nothing for a null set); sets the week of the state.
void convertRtcmNav(nolvex::SNavData* nav, const LUMO_RTCM3_MSG_1019_T& m);
void convertRtcmNav(nolvex::SNavData* nav, const LUMO_RTCM3_MSG_1041_T& m);
void convertRtcmNav(nolvex::SNavData* nav, const LUMO_RTCM3_MSG_1042_T& m);
void convertRtcmNav(nolvex::SNavData* nav, const LUMO_RTCM3_MSG_1044_T& m);
void convertRtcmNav(nolvex::SNavData* nav, const LUMO_RTCM3_MSG_1045_T& m);
void convertRtcmNav(nolvex::SNavData* nav, const LUMO_RTCM3_MSG_1046_T& m);

// A station message or a parsed MSM into the station epoch (nothing for a null epoch). The MSM lists are the
// caller's to clear.
void convertRtcmObs(nolvex::SObsData* epoch, const LUMO_RTCM3_MSG_1005_T& m);
void convertRtcmObs(nolvex::SObsData* epoch, const LUMO_RTCM3_MSG_1006_T& m);
void convertRtcmObs(nolvex::SObsData* epoch, const LUMO_RTCM3_MSG_MSM4_T& m, bool rover);
void convertRtcmObs(nolvex::SObsData* epoch, const LUMO_RTCM3_MSG_MSM7_T& m, bool rover);

// The GPS time of an MSM epoch time field of a system flag (see the state's rules above).
gtime msmTime(int system, uint32_t field, bool rover);

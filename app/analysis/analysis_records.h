// The records that carry one RTCM quality analysis from stage to stage: a station's decoded epoch, the rover's
// broadcast ephemerides, the truth of the current truth epoch, the per-epoch results, the scenes of a scene
// file and their statistics; and the function objects that connect the stages.
//
// Epoch times are doubles of seconds since 1970-01-01 in GPS time; fields marked UTC hold the same in UTC.
// System flags: GPS 1, SBAS 2, GLONASS 4, Galileo 8, QZSS 16, BDS 32, NavIC 64. Satellite numbers 1-182.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nolvex {

inline constexpr int kFreqSlots = 3;  // the report columns L1, L2, L5
inline constexpr uint8_t kMsm4 = 4, kMsm7 = 7;

// One signal of one satellite: the MSM4 and the MSM7 cell values in fields of their own (the other kind's
// stay 0), and the full ranges built from them.
struct SObsSig {
  double finePseudorange = 0;     // MSM4, ms
  double finePhaseRange = 0;      // MSM4, ms
  uint8_t lockTime = 0;           // MSM4 indicator
  double cnr = 0;                 // MSM4, dB-Hz
  double finePhaseRangeRate = 0;  // MSM7, m/s
  double finePseudorangeExt = 0;  // MSM7, ms
  double finePhaseRangeExt = 0;   // MSM7, ms
  uint16_t lockTimeExt = 0;       // MSM7 indicator
  double cnrExt = 0;              // MSM7, dB-Hz
  uint8_t halfCycle = 0;
  double pseudorange = 0;         // m, 0 when not present
  double phaseRange = 0;          // m, 0 when not present
  double phaseRangeRate = 0;      // m/s, MSM7 only
};

struct SObsSat {
  uint8_t roughRangeMs = 0;
  uint8_t extInfo = 0;       // MSM7
  double roughRangeMod = 0;  // ms
  int32_t roughRate = 0;     // MSM7, m/s
  uint8_t msmKind = 0;       // 4 or 7: the message kind that delivered the signals
  std::map<uint8_t, SObsSig> sigs;
};

// One station at one epoch.
struct SObsData {
  double time = 0;
  std::array<double, 3> pos{};  // ECEF, m; 0 until known
  std::map<uint16_t, SObsSat> sats;
};

// One broadcast ephemeris as its message carried it; angles in rad.
struct SNavEph {
  double toeTime = 0;  // GPS seconds
  int16_t msgType = 0;
  uint8_t prn = 0;
  uint16_t week = 0;  // as sent
  uint8_t ura = 0;
  uint8_t codeL2 = 0;
  double idot = 0;
  uint8_t iode = 0;
  int32_t toc = 0;
  double af2 = 0, af1 = 0, af0 = 0;
  uint16_t iodc = 0;
  double crs = 0, deltaN = 0, m0 = 0, cuc = 0, e = 0, cus = 0;
  double a = 0;  // m
  uint32_t toe = 0;
  double cic = 0, omega0 = 0, cis = 0, i0 = 0, crc = 0, omega = 0, omegaDot = 0;
  double tgd = 0;
  uint8_t health = 0, l2pFlag = 0, fitFlag = 0;
  uint8_t sisa = 0;
  uint16_t iodNav = 0;
  double bgdE5a = 0, bgdE5b = 0;
  uint8_t e5aHs = 0, e5aDvs = 0, e5bHs = 0, e5bDvs = 0, e1Hs = 0, e1Dvs = 0;
  uint8_t aode = 0, aodc = 0;
  double tgd1 = 0, tgd2 = 0;  // ns, as sent
};

struct SNavData {
  std::map<uint16_t, SNavEph> ephs;  // by satellite number; a newer message replaces the entry
};

// One frequency block of the engine's result, copied unchanged.
struct SQcFreqResult {
  int32_t qcState = 0;
  uint8_t slip = 0;
  double snr = 0;
  double cpResidual = 0;
  double prResidual = 0;
  double dopplerResidual = 0;
  double prFourthDiff = 0;
  double gfSecondDiff = 0;
};

struct SQcSatResult {
  double azimuth = 0, elevation = 0;  // degrees
  std::array<SQcFreqResult, kFreqSlots> freq{};
};

// The results of one rover epoch: system flag -> PRN within the system -> result.
struct SQcDynamicDataEpoch {
  double time = 0;
  std::map<int32_t, std::map<uint8_t, SQcSatResult>> systems;
};

using SQcResultList = std::list<SQcDynamicDataEpoch>;

// satSystem of a satellite number: fills the short PRN (QZSS 1-10), the PRN and the system flag; 0, or -1 with
// flag and PRN 0 for a number outside 1-182.
int satSystem(int sat, uint8_t* shortPrn, uint8_t* prn, int* system);

}  // namespace nolvex

namespace dv {

// The truth of the current truth epoch.
struct nmea_truth_s {
  bool valid = false;  // the last RMC had status 'A'
  double time = 0;     // GPS
  std::array<double, 6> epoch{};  // UTC calendar
  double lat_dmm = 0, lon_dmm = 0, alt = 0, geoid_sep = 0;
  std::array<double, 3> pos{};   // rad, rad, ellipsoidal height m
  std::array<double, 3> ecef{};  // m
};

// One scene of the scene file.
struct scene_jsons {
  int32_t index = 0;
  std::string scene, begin_time, end_time;
  double begin = 0, end = 0;  // UTC seconds, set when the scene is reported
};

// One satellite, one frequency slot, one scene.
struct sqc_freq_acc_s {
  double snr_sum = 0;
  int32_t snr_count = 0;
  int32_t slip_count = 0;
  double cp_sum = 0;
  int32_t cp_count = 0;
  double pr_sum = 0;
  int32_t pr_count = 0;
  double dop_sum = 0;
  int32_t dop_count = 0;
  double pr4_sum = 0;
  int32_t pr4_count = 0;
  double gf_sum = 0;
  int32_t gf_count = 0;
  std::vector<double> cp_values, pr_values, pr4_values, gf_values, dop_values;
  int32_t epochs = 0;
  double first_seen = 0, last_seen = 0;  // UTC
};

using sqc_sat_acc = std::array<sqc_freq_acc_s, nolvex::kFreqSlots>;

// The statistics of one scene.
struct sqc_dyn_qa_stat_s {
  double first_time = 0, last_time = 0;  // UTC
  int32_t expected_epochs = 0;
  uint16_t rate_hz = 0;
  std::map<int32_t, std::map<uint8_t, sqc_sat_acc>> systems;
};

// The function objects between the stages.
using EpochCallback = std::function<void(nolvex::SNavData*, nolvex::SObsData* rover, nolvex::SObsData* base,
                                         nmea_truth_s* truth)>;
using ProgressCallback = std::function<void(double)>;
using DetailCallback = std::function<void(const nolvex::SQcResultList*)>;
using SceneCallback = std::function<void(scene_jsons, sqc_dyn_qa_stat_s)>;

}  // namespace dv

namespace nolvex {
// The id text of a satellite of the results ("G05", "J01"): system flag and PRN key as the results hold them;
// empty outside the numbering.
std::string satelliteId(int system, int prn);
}  // namespace nolvex

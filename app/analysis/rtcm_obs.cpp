// Station positions and MSM observations into a station epoch, and the dating of MSM epochs.
#include "rtcm_epoch.h"

#include "qc_signals.h"
#include "qc_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kLightMs = 299792.458;  // m per millisecond
using rtkcore::kSysBds;
using rtkcore::kSysGlo;
using rtkcore::kSysQzs;
using rtkcore::kSysSbs;
constexpr double kBdsLeap = 14.0;          // BeiDou time runs 14 s behind GPS time
constexpr double kMoscowOffset = 10800.0;  // GLONASS time is UTC + 3 h
constexpr double kDay = 86400.0, kHalfDay = 43200.0, kHalfWeek = 302400.0;
constexpr uint32_t kGloTimeOfDayMask = 0x7FFFFFF;
constexpr double kMs = 0.001;

int msmSystem(uint32_t number) {
  const uint32_t sys = LUMO_GetRTCMMSMSYS(number);
  return sys == LUMO_RTCM3_SYS_NONE ? 0 : static_cast<int>(sys);
}

int satelliteNumber(int sys, int id) {
  if (sys == kSysQzs) return satno(sys, id + kQzssPrnBase);
  if (sys == kSysSbs) return satno(sys, id - 1);
  return satno(sys, id);
}

double toSeconds(gtime t) { return static_cast<double>(t.time) + t.sec; }

void fillCell(nolvex::SObsSig& s, const LUMO_RTCM3_MSM4_CELL_T& c) {
  s.finePseudorange = c.pse.value;
  s.finePhaseRange = c.pha.value;
  s.lockTime = static_cast<uint8_t>(c.lock.value);
  s.halfCycle = c.half.value;
  s.cnr = c.cnr.value;
}

void fillCell(nolvex::SObsSig& s, const LUMO_RTCM3_MSM7_CELL_T& c) {
  s.finePseudorangeExt = c.pse.value;
  s.finePhaseRangeExt = c.pha.value;
  s.lockTimeExt = c.lock.value;
  s.halfCycle = c.half.value;
  s.cnrExt = c.cnr.value;
  s.finePhaseRangeRate = c.rrf.value;
}

void fillSat(nolvex::SObsSat& sat, const LUMO_RTCM3_MSM4_SAT_T& s) {
  sat.roughRangeMs = s.rng.value;
  sat.roughRangeMod = s.rng_m.value;
  sat.msmKind = nolvex::kMsm4;
}

void fillSat(nolvex::SObsSat& sat, const LUMO_RTCM3_MSM7_SAT_T& s) {
  sat.roughRangeMs = s.rng.value;
  sat.roughRangeMod = s.rng_m.value;
  sat.extInfo = s.ex.value;
  sat.roughRate = static_cast<int32_t>(s.rate.value);
  sat.msmKind = nolvex::kMsm7;
}

// The rate only MSM7 carries.
void fillRate(nolvex::SObsSig&, const LUMO_RTCM3_MSM4_SAT_T&, const LUMO_RTCM3_MSM4_CELL_T&) {}
void fillRate(nolvex::SObsSig& sig, const LUMO_RTCM3_MSM7_SAT_T& s, const LUMO_RTCM3_MSM7_CELL_T& c) {
  sig.phaseRangeRate = s.rate.present && c.rrf.present ? s.rate.value + c.rrf.value : 0.0;
}

int transform(const LUMO_RTCM3_MSG_MSM4_T& m, LUMO_RTCM3_MSM4_SAT_SIG_T* entries, uint8_t* count) {
  return LUMO_Transform_RTCM3_MSM42SAT_SIG(&m, entries, LUMO_RTCM3_MSM_MAX_SATS, count);
}
int transform(const LUMO_RTCM3_MSG_MSM7_T& m, LUMO_RTCM3_MSM7_SAT_SIG_T* entries, uint8_t* count) {
  return LUMO_Transform_RTCM3_MSM72SAT_SIG(&m, entries, LUMO_RTCM3_MSM_MAX_SATS, count);
}
void release(LUMO_RTCM3_MSM4_SAT_SIG_T* entries, int count) { LUMO_RTCM3_MSM4_SAT_SIG_Clear(entries, count); }
void release(LUMO_RTCM3_MSM7_SAT_SIG_T* entries, int count) { LUMO_RTCM3_MSM7_SAT_SIG_Clear(entries, count); }

template <typename Msg, typename Entry, typename Cell>
void convertMsm(nolvex::SObsData* epoch, const Msg& m, bool rover) {
  if (!epoch || m.sat_num == 0) return;
  Entry entries[LUMO_RTCM3_MSM_MAX_SATS];
  uint8_t count = 0;
  if (transform(m, entries, &count) != LUMO_OK) return;
  const int sys = msmSystem(m.base.msg_num);
  epoch->time = toSeconds(msmTime(sys, m.epo_t.value, rover));
  const int filled = std::min<int>(count, LUMO_RTCM3_MSM_MAX_SATS);
  for (int i = 0; i < filled; ++i) {
    const Entry& e = entries[i];
    nolvex::SObsSat sat;
    fillSat(sat, e.sat);
    const double rough = sat.roughRangeMs + sat.roughRangeMod;
    for (int j = 0; j < e.sig_num && j < LUMO_RTCM3_MSM_MAX_SIGS; ++j) {
      void* at = nullptr;
      if (LUMO_List_At(&e.cell_list, static_cast<uint64_t>(j), &at) != LUMO_OK || !at) continue;
      const Cell& c = *static_cast<const Cell*>(at);
      nolvex::SObsSig& sig = sat.sigs[e.sig_id[j]];
      sig = nolvex::SObsSig();
      fillCell(sig, c);
      sig.pseudorange = e.sat.rng.present && c.pse.present ? (rough + c.pse.value) * kLightMs : 0.0;
      sig.phaseRange = e.sat.rng.present && c.pha.present ? (rough + c.pha.value) * kLightMs : 0.0;
      fillRate(sig, e.sat, c);
    }
    epoch->sats[static_cast<uint16_t>(satelliteNumber(sys, e.sat_id))] = std::move(sat);
  }
  release(entries, filled);
}

gtime glonassTime(uint32_t field) {
  RtcmAlignmentState& state = rtcmAlignment;
  int week = 0;
  const double tow = time2gpst(timeadd(gpst2utc(state.referenceTime), kMoscowOffset), &week);
  const double tod = std::fmod(tow, kDay);
  double t = (field & kGloTimeOfDayMask) * kMs;
  if (t < tod - kHalfDay) {
    t += kDay;
  } else if (t > tod + kHalfDay) {
    t -= kDay;
  }
  const gtime epoch = utc2gpst(timeadd(gpst2time(week, tow - tod + t), -kMoscowOffset));
  state.referenceTime = epoch;
  char text[kQcTimeTextSize] = {};
  time2str(epoch, text, 3);
  std::printf("glo time:%s\n", text);
  return epoch;
}

}  // namespace

void convertRtcmObs(nolvex::SObsData* epoch, const LUMO_RTCM3_MSG_1005_T& m) {
  if (epoch) epoch->pos = {m.ecef_x.value, m.ecef_y.value, m.ecef_z.value};
}

void convertRtcmObs(nolvex::SObsData* epoch, const LUMO_RTCM3_MSG_1006_T& m) {
  if (epoch) epoch->pos = {m.ecef_x.value, m.ecef_y.value, m.ecef_z.value};
}

void convertRtcmObs(nolvex::SObsData* epoch, const LUMO_RTCM3_MSG_MSM4_T& m, bool rover) {
  convertMsm<LUMO_RTCM3_MSG_MSM4_T, LUMO_RTCM3_MSM4_SAT_SIG_T, LUMO_RTCM3_MSM4_CELL_T>(epoch, m, rover);
}

void convertRtcmObs(nolvex::SObsData* epoch, const LUMO_RTCM3_MSG_MSM7_T& m, bool rover) {
  convertMsm<LUMO_RTCM3_MSG_MSM7_T, LUMO_RTCM3_MSM7_SAT_SIG_T, LUMO_RTCM3_MSM7_CELL_T>(epoch, m, rover);
}

gtime msmTime(int system, uint32_t field, bool rover) {
  if (system == kSysGlo) return glonassTime(field);
  RtcmAlignmentState& state = rtcmAlignment;
  const double tow = field * kMs + (system == kSysBds ? kBdsLeap : 0.0);
  gtime t = gpst2time(state.ephWeek, tow);
  if (rover && state.referenceTime.time != 0) {
    const double dt = timediff(t, state.referenceTime);
    if (dt < -kHalfWeek) {
      ++state.ephWeek;
    } else if (dt >= kHalfWeek) {
      --state.ephWeek;
    }
    t = gpst2time(state.ephWeek, tow);
  }
  if (rover && state.ephWeek != 0) state.referenceTime = t;
  if (system == kSysBds) {
    char text[kQcTimeTextSize] = {};
    time2str(state.referenceTime, text, 3);
    std::printf("cmp time:%s\n", text);
  }
  return t;
}

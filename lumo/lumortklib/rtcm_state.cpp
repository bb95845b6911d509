// The RTCM decoder state: its arrays, the station filter and the decoder time set from message epochs.
#include "lumo_rtk.h"

#include "rtcm3_stream.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kObservations = 96;
constexpr double kHalfWeek = 302400.0;
constexpr double kWeek = 604800.0;
constexpr double kStateDay = 86400.0;
constexpr double kStateHalfDay = 43200.0;
constexpr double kMoscowOffset = 10800.0;  // s, GLONASS time is UTC + 3 h

// The decoder time, from the computer clock as GPS time while it is unset.
LUMO_TIME_S decoder_time(const LUMO_RTCM_S* rtcm) {
  return rtcm->time.time != 0 ? rtcm->time : LUMO_utc2gpst(LUMO_timeget());
}

// value moved by whole periods into (reference - half, reference + half].
double nearest(double value, double reference, double half, double period) {
  if (value < reference - half) return value + period;
  if (value > reference + half) return value - period;
  return value;
}

}  // namespace

extern "C" {

LUMO_EXPORT int LUMO_init_rtcm(LUMO_RTCM_S* rtcm) {
  if (!rtcm) return 0;
  std::memset(rtcm, 0, sizeof(*rtcm));
  lumo::rtcm3::reader_reset(rtcm->reader);
  rtcm->obs.data = static_cast<LUMO_OBS_DATA_S*>(std::calloc(kObservations, sizeof(LUMO_OBS_DATA_S)));
  rtcm->nav.eph = static_cast<LUMO_EPH_S*>(std::calloc(LUMO_MAXSAT * 2, sizeof(LUMO_EPH_S)));
  rtcm->nav.geph = static_cast<LUMO_GEPH_S*>(std::calloc(LUMO_MAXPRNGLO, sizeof(LUMO_GEPH_S)));
  if (!rtcm->obs.data || !rtcm->nav.eph || !rtcm->nav.geph) {
    LUMO_free_rtcm(rtcm);
    return 0;
  }
  rtcm->obs.nmax = kObservations;
  rtcm->nav.n = rtcm->nav.nmax = LUMO_MAXSAT * 2;
  rtcm->nav.ng = rtcm->nav.ngmax = LUMO_MAXPRNGLO;
  return 1;
}

LUMO_EXPORT void LUMO_free_rtcm(LUMO_RTCM_S* rtcm) {
  if (!rtcm) return;
  std::free(rtcm->obs.data);
  std::free(rtcm->nav.eph);
  std::free(rtcm->nav.geph);
  rtcm->obs.data = nullptr;
  rtcm->nav.eph = nullptr;
  rtcm->nav.geph = nullptr;
  rtcm->obs.n = rtcm->obs.nmax = 0;
  rtcm->nav.n = rtcm->nav.nmax = 0;
  rtcm->nav.ng = rtcm->nav.ngmax = 0;
}

LUMO_EXPORT int LUMO_test_staid(LUMO_RTCM_S* rtcm, int staid) {
  if (!rtcm) return 0;
  int wanted = 0;
  const char* option = std::strstr(rtcm->opt, "-STA=");
  if (option && std::sscanf(option, "-STA=%d", &wanted) == 1 && staid != wanted) return 0;
  if (rtcm->staid == 0 || rtcm->obsflag) {
    rtcm->staid = staid;
  } else if (staid != rtcm->staid) {
    // Another station in the middle of an epoch: the epoch's observations would mix two receivers.
    rtcm->staid = 0;
    return 0;
  }
  return 1;
}

LUMO_EXPORT void LUMO_adjweek(LUMO_RTCM_S* rtcm, double tow) {
  if (!rtcm) return;
  int week = 0;
  const double now = LUMO_time2gpst(decoder_time(rtcm), &week);
  rtcm->time = LUMO_gpst2time(week, nearest(tow, now, kHalfWeek, kWeek));
}

LUMO_EXPORT void LUMO_adjday_glot(LUMO_RTCM_S* rtcm, double tod) {
  if (!rtcm) return;
  const LUMO_TIME_S glonass = LUMO_timeadd(LUMO_gpst2utc(decoder_time(rtcm)), kMoscowOffset);
  int week = 0;
  double tow = LUMO_time2gpst(glonass, &week);
  const double now = std::fmod(tow, kStateDay);
  tow -= now;
  const LUMO_TIME_S day_time = LUMO_gpst2time(week, tow + nearest(tod, now, kStateHalfDay, kStateDay));
  rtcm->time = LUMO_utc2gpst(LUMO_timeadd(day_time, -kMoscowOffset));
}

}  // extern "C"

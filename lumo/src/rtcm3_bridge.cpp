// Parsed RTCM 3 records into the positioning base's decoder state: station, text, broadcast ephemerides and
// MSM observations, with the decoder's clock, station filter, counters and description text.
#include "lumo_rtcm3_bridge.h"

#include "debug.hpp"
#include "lumo_rtk.h"
#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtcm3_station.h"
#include "rtcm3_bridge.hpp"
#include "rtcm3_field_reader.hpp"
#include "rtkcore/orbit.hpp"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace lumo::rtcm3 {
namespace {

constexpr double kPi = rtkcore::kPiSemicircle;  // semicircles to radians
constexpr double kRad = 180.0 / 3.14159265358979323846;
constexpr double kHalfWeek = 302400.0;
constexpr double kWeek = 604800.0;
constexpr double kNanosecond = 1e-9;
constexpr double kKilometre = 1000.0;
constexpr int kGalileoWeekOffset = 1024;  // Galileo week 0 is GPS week 1024
constexpr int kSbasSatid = 40;             // 1019 satellite ids from here are SBAS, PRN = id + 80
constexpr int kSbasPrnOffset = 80;
constexpr int kQzssPrnOffset = 192;
constexpr int kFitGps = 4;   // h, 1019 with the fit flag 0
constexpr int kFitQzss = 2;  // h, 1044 with the fit flag 0
constexpr int kGalileoFnavCode = (1 << 1) | (1 << 8);
constexpr int kGalileoInavCode = (1 << 0) | (1 << 2) | (1 << 9);
constexpr int kFnavSet = 1;
constexpr int kText1029Units = 126;
constexpr uint32_t kCounterFirst = 1001, kCounterLast = 1299, kCounterOffset = 1000;
constexpr uint32_t kCounterFirstHigh = 4070, kCounterLastHigh = 4099, kCounterOffsetHigh = 3770;
constexpr int kGloDay = 86400, kGloHalfDay = 43200, kMoscowOffset = 10800;
constexpr int kGloTbSeconds = 900;
constexpr int kGloIodeMask = 0x7F;
constexpr uint32_t kGloTimeOfDayMask = 0x7FFFFFF;  // the 27 bits below the day of week
constexpr double kMillisecond = 0.001;
constexpr double kBeiDouToGps = 14.0;  // s

bool has_option(const LUMO_RTCM_S* rtcm, const char* option) { return std::strstr(rtcm->opt, option) != nullptr; }

// The decoder time, set from the computer clock as GPS time when it is still unset.
LUMO_TIME_S reference_time(LUMO_RTCM_S* rtcm) {
  if (rtcm->time.time == 0) rtcm->time = LUMO_utc2gpst(LUMO_timeget());
  return rtcm->time;
}

template <typename... Fields>
bool all_present(const Fields&... fields) {
  return (... && (fields.present != 0));
}

// Times of a broadcast ephemeris from its full week: toe, toc and ttr, the week corrected by one when toe lies
// more than half a week from the decoder time.
enum class TimeScale { Gps, BeiDou };

LUMO_TIME_S scale_time(TimeScale scale, int week, double sow) {
  return scale == TimeScale::BeiDou ? LUMO_bdt2gpst(LUMO_bdt2time(week, sow)) : LUMO_gpst2time(week, sow);
}

void set_ephemeris_times(LUMO_RTCM_S* rtcm, TimeScale scale, int week, double toc, LUMO_EPH_S& eph) {
  const LUMO_TIME_S now = reference_time(rtcm);
  const double tt = LUMO_timediff(scale_time(scale, week, eph.toes), now);
  if (tt < -kHalfWeek) {
    ++week;
  } else if (tt >= kHalfWeek) {
    --week;
  }
  eph.week = week;
  eph.toe = scale_time(scale, week, eph.toes);
  eph.toc = scale_time(scale, week, toc);
  eph.ttr = now;
}

// Stores a broadcast ephemeris in its set unless it equals the one stored there ("-EPHALL" stores every one).
// An empty place holds nothing to repeat: an IODE of 0 must not match its zeros.
int store_ephemeris(LUMO_RTCM_S* rtcm, const LUMO_EPH_S& eph, int set, bool (*same)(const LUMO_EPH_S&,
                                                                                       const LUMO_EPH_S&)) {
  const int index = eph.sat - 1 + set * LUMO_MAXSAT;
  if (!rtcm->nav.eph || index >= rtcm->nav.nmax) return -1;
  LUMO_EPH_S& stored = rtcm->nav.eph[index];
  if (!has_option(rtcm, "-EPHALL") && stored.sat != 0 && same(eph, stored)) return 0;
  stored = eph;
  rtcm->ephsat = eph.sat;
  rtcm->ephset = set;
  return 2;
}

bool same_iode(const LUMO_EPH_S& a, const LUMO_EPH_S& b) { return a.iode == b.iode; }
bool same_iode_iodc(const LUMO_EPH_S& a, const LUMO_EPH_S& b) { return a.iode == b.iode && a.iodc == b.iodc; }
bool same_beidou(const LUMO_EPH_S& a, const LUMO_EPH_S& b) {
  return LUMO_timediff(a.toe, b.toe) == 0.0 && same_iode_iodc(a, b);
}

// The fields every broadcast ephemeris message has; 1019 names three of them its own way.
const LUMO_RTCM3_FIELD_DOUBLE_T& sqrt_a(const LUMO_RTCM3_MSG_1019_T& r) { return r.sqrtA; }
template <typename Record>
const LUMO_RTCM3_FIELD_DOUBLE_T& sqrt_a(const Record& r) {
  return r.a;
}
double toe_seconds(const LUMO_RTCM3_MSG_1019_T& r) { return r.toes.value; }
template <typename Record>
double toe_seconds(const Record& r) {
  return r.toe.value;
}
template <typename Record>
bool clock_and_times_present(const Record& r) {
  if constexpr (std::is_same_v<Record, LUMO_RTCM3_MSG_1019_T>) {
    return all_present(r.week, r.toes, r.toc, r.f0, r.f1, r.f2, r.iode);
  } else {
    return all_present(r.week, r.toe, r.toc, r.af0, r.af1, r.af2, r.iode);
  }
}
template <typename Record>
void take_clock(const Record& r, LUMO_EPH_S& eph) {
  if constexpr (std::is_same_v<Record, LUMO_RTCM3_MSG_1019_T>) {
    eph.f0 = r.f0.value;
    eph.f1 = r.f1.value;
    eph.f2 = r.f2.value;
  } else {
    eph.f0 = r.af0.value;
    eph.f1 = r.af1.value;
    eph.f2 = r.af2.value;
  }
}

// The part of a broadcast ephemeris that every message gives alike: orbit (semicircles to radians, sqrt(A) to
// A), clock, IODE, accuracy and toe in seconds. False, with nothing taken, when the satellite number is invalid
// or the frame is too short for an orbit or clock value.
template <typename Record>
bool take_common(const Record& r, int sat, LUMO_EPH_S& eph) {
  const bool orbit = sqrt_a(r).present && all_present(r.idot, r.delta_n, r.M0, r.OMG0, r.i0, r.omg, r.OMGd, r.e,
                                                      r.crs, r.crc, r.cuc, r.cus, r.cic, r.cis);
  if (!sat || !orbit || !clock_and_times_present(r)) return false;
  eph = LUMO_EPH_S{};
  eph.sat = sat;
  eph.idot = r.idot.value * kPi;
  eph.deln = r.delta_n.value * kPi;
  eph.M0 = r.M0.value * kPi;
  eph.OMG0 = r.OMG0.value * kPi;
  eph.i0 = r.i0.value * kPi;
  eph.omg = r.omg.value * kPi;
  eph.OMGd = r.OMGd.value * kPi;
  eph.A = sqrt_a(r).value * sqrt_a(r).value;
  eph.e = r.e.value;
  eph.crs = r.crs.value;
  eph.crc = r.crc.value;
  eph.cuc = r.cuc.value;
  eph.cus = r.cus.value;
  eph.cic = r.cic.value;
  eph.cis = r.cis.value;
  eph.iode = r.iode.value;
  eph.sva = r.sva.value;
  eph.toes = toe_seconds(r);
  take_clock(r, eph);
  return true;
}

int update_1019(const LUMO_RTCM3_MSG_1019_T& r, LUMO_RTCM_S* rtcm) {
  int prn = r.satid.value;
  int sys = LUMO_SYS_GPS;
  if (prn >= kSbasSatid) {
    sys = LUMO_SYS_SBS;
    prn += kSbasPrnOffset;
  }
  describe(rtcm, " prn=%2d iode=%3d iodc=%3d week=%d toe=%6.0f toc=%6.0f svh=%02X", prn, r.iode.value,
           r.iodc.value, r.week.value, static_cast<double>(r.toes.value), static_cast<double>(r.toc.value),
           r.svh.value);
  LUMO_EPH_S eph;
  if (!take_common(r, LUMO_satno(sys, prn), eph)) return -1;
  eph.iodc = r.iodc.value;
  eph.svh = r.svh.value;
  eph.code = r.code.value;
  eph.flag = static_cast<int>(r.flag.value);
  eph.fit = r.fit.value == 0 ? kFitGps : 0;
  eph.tgd[0] = r.tgd.value;
  set_ephemeris_times(rtcm, TimeScale::Gps, LUMO_adjgpsweek(r.week.value), r.toc.value, eph);
  return store_ephemeris(rtcm, eph, 0, same_iode);
}

int update_1041(const LUMO_RTCM3_MSG_1041_T& r, LUMO_RTCM_S* rtcm) {
  describe(rtcm, " prn=%2d iode=%3d week=%d toe=%6.0f toc=%6.0f svh=%02X", r.satid.value, r.iode.value,
           r.week.value, static_cast<double>(r.toe.value), static_cast<double>(r.toc.value), r.svh.value);
  LUMO_EPH_S eph;
  if (!take_common(r, LUMO_satno(LUMO_SYS_IRN, r.satid.value), eph)) return -1;
  eph.iodc = eph.iode;
  eph.svh = r.svh.value;
  eph.tgd[0] = r.tgd.value;
  set_ephemeris_times(rtcm, TimeScale::Gps, LUMO_adjgpsweek(r.week.value), r.toc.value, eph);
  return store_ephemeris(rtcm, eph, 0, same_iode);
}

int update_1042(const LUMO_RTCM3_MSG_1042_T& r, LUMO_RTCM_S* rtcm) {
  describe(rtcm, " prn=%2d iode=%3d iodc=%3d week=%d toe=%6.0f toc=%6.0f svh=%02X", r.satid.value,
           r.iode.value, r.iodc.value, r.week.value, static_cast<double>(r.toe.value),
           static_cast<double>(r.toc.value), r.svh.value);
  LUMO_EPH_S eph;
  if (!take_common(r, LUMO_satno(LUMO_SYS_BDS, r.satid.value), eph)) return -1;
  eph.iodc = r.iodc.value;
  eph.svh = r.svh.value;
  eph.tgd[0] = r.tgd1.value * kNanosecond;
  eph.tgd[1] = r.tgd2.value * kNanosecond;
  set_ephemeris_times(rtcm, TimeScale::BeiDou, LUMO_adjbdtweek(r.week.value), r.toc.value, eph);
  return store_ephemeris(rtcm, eph, 0, same_beidou);
}

int update_1044(const LUMO_RTCM3_MSG_1044_T& r, LUMO_RTCM_S* rtcm) {
  const int prn = r.satid.value + kQzssPrnOffset;
  describe(rtcm, " prn=%3d iode=%3d iodc=%3d week=%d toe=%6.0f toc=%6.0f svh=%02X", prn, r.iode.value,
           r.iodc.value, r.week.value, static_cast<double>(r.toe.value), r.toc.value, r.svh.value);
  LUMO_EPH_S eph;
  if (!take_common(r, LUMO_satno(LUMO_SYS_QZS, prn), eph)) return -1;
  eph.iodc = r.iodc.value;
  eph.svh = r.svh.value;
  eph.code = r.code.value;
  eph.flag = 1;
  eph.fit = r.fit.value == 0 ? kFitQzss : 0;
  eph.tgd[0] = r.tgd.value;
  set_ephemeris_times(rtcm, TimeScale::Gps, LUMO_adjgpsweek(r.week.value), r.toc.value, eph);
  return store_ephemeris(rtcm, eph, 0, same_iode_iodc);
}

// The part shared by both Galileo messages; the set (I/NAV 0, F/NAV 1) and health come from the caller.
template <typename Record>
int update_galileo(const Record& r, LUMO_RTCM_S* rtcm, int set, int code, int svh, const char* skip_option) {
  if (has_option(rtcm, skip_option)) return 0;
  LUMO_EPH_S eph;
  if (!take_common(r, LUMO_satno(LUMO_SYS_GAL, r.satid.value), eph)) return -1;
  eph.iodc = eph.iode;
  eph.svh = svh;
  eph.code = code;
  set_ephemeris_times(rtcm, TimeScale::Gps, r.week.value + kGalileoWeekOffset, r.toc.value, eph);
  if constexpr (std::is_same_v<Record, LUMO_RTCM3_MSG_1045_T>) {
    eph.tgd[0] = r.tgd.value;
  } else {
    eph.tgd[0] = r.tgd1.value;
    eph.tgd[1] = r.tgd2.value;
  }
  return store_ephemeris(rtcm, eph, set, same_iode);
}

int update_1045(const LUMO_RTCM3_MSG_1045_T& r, LUMO_RTCM_S* rtcm) {
  describe(rtcm, " prn=%2d iode=%3d week=%d toe=%6.0f toc=%6.0f hs=%d dvs=%d", r.satid.value, r.iode.value,
           r.week.value, static_cast<double>(r.toe.value), static_cast<double>(r.toc.value), r.e5a_hs.value,
           r.e5a_dvs.value);
  const int svh = r.e5a_hs.value * 16 + r.e5a_dvs.value * 8;
  return update_galileo(r, rtcm, kFnavSet, kGalileoFnavCode, svh, "-GALINAV");
}

int update_1046(const LUMO_RTCM3_MSG_1046_T& r, LUMO_RTCM_S* rtcm) {
  describe(rtcm, " prn=%2d iode=%3d week=%d toe=%6.0f toc=%6.0f hs=%d %d dvs=%d %d", r.satid.value,
           r.iode.value, r.week.value, static_cast<double>(r.toe.value), static_cast<double>(r.toc.value),
           r.e5b_hs.value, r.e1_hs.value, r.e5b_dvs.value, r.e1_dvs.value);
  const int svh = r.e5b_hs.value * 128 + r.e5b_dvs.value * 64 + r.e1_hs.value * 2 + r.e1_dvs.value;
  return update_galileo(r, rtcm, 0, kGalileoInavCode, svh, "-GALFNAV");
}

// A GLONASS time of day (s, Moscow time) as GPS time, within half a day of the UTC day of `utc`.
LUMO_TIME_S glonass_day_time(double tow, int week, double tod_now, double seconds) {
  seconds -= kMoscowOffset;
  if (seconds < tod_now - kGloHalfDay) {
    seconds += kGloDay;
  } else if (seconds > tod_now + kGloHalfDay) {
    seconds -= kGloDay;
  }
  return LUMO_utc2gpst(LUMO_gpst2time(week, tow + seconds));
}

int update_1020(const LUMO_RTCM3_MSG_1020_T& r, LUMO_RTCM_S* rtcm) {
  const int prn = r.satid.value;
  const int channel = r.frq.value - 7;
  describe(rtcm, " prn=%2d tk=%02.0f:%02.0f:%02.0f frq=%2d bn=%d tb=%d", prn, static_cast<double>(r.tk_h.value),
           static_cast<double>(r.tk_m.value), static_cast<double>(r.tk_s.value), channel, r.bn.value,
           static_cast<int>(r.tb.raw));
  const int sat = LUMO_satno(LUMO_SYS_GLO, prn);
  if (!sat || !all_present(r.frq, r.tk_h, r.tk_m, r.tk_s, r.tb, r.pos_X, r.pos_Y, r.pos_Z, r.vel_X, r.vel_Y,
                           r.vel_Z, r.acc_X, r.acc_Y, r.acc_Z, r.gamn, r.taun)) {
    return -1;
  }
  if (!rtcm->nav.geph || prn - 1 >= rtcm->nav.ngmax) return -1;
  LUMO_GEPH_S geph = {};
  geph.sat = sat;
  geph.frq = channel;
  geph.svh = r.bn.value;
  geph.iode = static_cast<int>(r.tb.raw) & kGloIodeMask;
  geph.age = r.age.value;
  const double pos[3] = {r.pos_X.value, r.pos_Y.value, r.pos_Z.value};
  const double vel[3] = {r.vel_X.value, r.vel_Y.value, r.vel_Z.value};
  const double acc[3] = {r.acc_X.value, r.acc_Y.value, r.acc_Z.value};
  for (int i = 0; i < 3; ++i) {
    geph.pos[i] = pos[i] * kKilometre;
    geph.vel[i] = vel[i] * kKilometre;
    geph.acc[i] = acc[i] * kKilometre;
  }
  geph.taun = r.taun.value;
  geph.gamn = r.gamn.value;
  geph.dtaun = r.dtaun.value;

  int week = 0;
  double tow = LUMO_time2gpst(LUMO_gpst2utc(reference_time(rtcm)), &week);
  const double tod = std::fmod(tow, kGloDay);
  tow -= tod;
  const double tof = r.tk_h.value * 3600.0 + r.tk_m.value * 60.0 + r.tk_s.value;
  geph.tof = glonass_day_time(tow, week, tod, tof);
  geph.toe = glonass_day_time(tow, week, tod, static_cast<double>(r.tb.raw) * kGloTbSeconds);

  LUMO_GEPH_S& stored = rtcm->nav.geph[prn - 1];
  if (!has_option(rtcm, "-EPHALL") && std::fabs(LUMO_timediff(geph.toe, stored.toe)) < 1.0 &&
      geph.svh == stored.svh) {
    return 0;
  }
  stored = geph;
  rtcm->ephsat = sat;
  rtcm->ephset = 0;
  return 2;
}

// 1005 and 1006: the station's reference point (and antenna height).
template <typename Record>
int update_station(const Record& r, LUMO_RTCM_S* rtcm, bool with_height, double height) {
  const int staid = r.staid.value;
  if (rtcm->outtype) {
    const double ecef[3] = {r.ecef_x.value, r.ecef_y.value, r.ecef_z.value};
    double pos[3];
    LUMO_ecef2pos(ecef, pos);
    describe(rtcm, " staid=%4d pos=%.8f %.8f %.3f", staid, pos[0] * kRad, pos[1] * kRad, pos[2]);
    if (with_height) describe(rtcm, " anth=%.3f", height);
  }
  // A frame too short for the position is refused (a coordinate of raw 0 is read, merely flagged as not given).
  if (!r.staid.present || !r.ecef_x.bits || !r.ecef_y.bits || !r.ecef_z.bits) return -1;
  if (!LUMO_test_staid(rtcm, staid)) return -1;
  std::snprintf(rtcm->sta.name, sizeof(rtcm->sta.name), "%04d", staid);
  rtcm->sta.deltype = with_height ? 1 : 0;
  rtcm->sta.pos[0] = r.ecef_x.value;
  rtcm->sta.pos[1] = r.ecef_y.value;
  rtcm->sta.pos[2] = r.ecef_z.value;
  rtcm->sta.del[0] = rtcm->sta.del[1] = rtcm->sta.del[2] = 0.0;
  rtcm->sta.hgt = height;
  rtcm->sta.itrf = r.itrf.value;
  return 5;
}

// 1029: the text, whole UTF-8 sequences only and at most 126 code units.
int update_1029(const LUMO_RTCM3_MSG_1029_T& r, LUMO_RTCM_S* rtcm) {
  int units = 0;
  while (units < r.num_utf8.value && units < kText1029Units && r.utf8[units].present) ++units;
  // Drop a trailing sequence that the limit cut: back to its lead byte when the sequence is not complete.
  int lead = units;
  while (lead > 0 && (static_cast<uint8_t>(r.utf8[lead - 1].value) & 0xC0) == 0x80) --lead;
  if (lead > 0) {
    const uint8_t first = static_cast<uint8_t>(r.utf8[lead - 1].value);
    const int length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    if (units - (lead - 1) < length) units = lead - 1;
  }
  for (int i = 0; i < units; ++i) rtcm->msg[i] = r.utf8[i].value;
  rtcm->msg[units] = '\0';
  describe(rtcm, " staid=%4d text=%s", r.staid.value, rtcm->msg);
  return 0;
}

// The records in a parsed MSM's list, in list order.
template <typename T>
int collect(const LUMO_List_T& list, const T** out, int limit) {
  int n = 0;
  for (const LUMO_List_Node_T* node = list.head; node && n < limit; node = node->next) {
    out[n++] = static_cast<const T*>(node->data);
  }
  return n;
}

template <typename Sat, typename Cell, typename Record>
int update_parsed_msm(const Record& r, LUMO_RTCM_S* rtcm) {
  const Sat* sats[LUMO_RTCM3_MSM_MAX_SATS];
  const Cell* cells[LUMO_RTCM3_MSM_MAX_CELLS];
  const int sat_count = collect(r.sat_list, sats, LUMO_RTCM3_MSM_MAX_SATS);
  const int cell_count = collect(r.cell_list, cells, LUMO_RTCM3_MSM_MAX_CELLS);
  return update_msm(rtcm, r.base.msg_num, r, sats, sat_count, cells, cell_count);
}

constexpr uint32_t kMsmKinds = 10;  // the last digit of an MSM number is its kind
constexpr uint32_t kMsm4 = 4;
constexpr uint32_t kMsm7 = 7;

template <typename Record>
const Record& as(const LUMO_RTCM3_MSG_Base_T* base) {
  return *reinterpret_cast<const Record*>(base);
}

}  // namespace

void describe(LUMO_RTCM_S* rtcm, const char* format, ...) {
  if (!rtcm->outtype) return;
  const size_t used = std::strlen(rtcm->msgtype);
  if (used + 1 >= sizeof(rtcm->msgtype)) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(rtcm->msgtype + used, sizeof(rtcm->msgtype) - used, format, args);
  va_end(args);
}

void take_frame(LUMO_RTCM_S* rtcm, const uint8_t* frame, int length) {
  if (length < 0 || static_cast<size_t>(length) > sizeof(rtcm->buff)) length = 0;
  std::memset(rtcm->buff, 0, static_cast<size_t>(length));
  std::memcpy(rtcm->buff, frame, static_cast<size_t>(length));
  rtcm->len = length;
}

void begin_message(LUMO_RTCM_S* rtcm, uint32_t msg, int frame_length) {
  if (rtcm->outtype) std::snprintf(rtcm->msgtype, sizeof(rtcm->msgtype), "RTCM %4u (%4d):", msg, frame_length);
  if (has_option(rtcm, "-RT_INP")) {
    int week = 0;
    const double tow = LUMO_time2gpst(LUMO_utc2gpst(LUMO_timeget()), &week);
    rtcm->time = LUMO_gpst2time(week, std::floor(tow));
  }
}

int finish_message(LUMO_RTCM_S* rtcm, uint32_t msg, int result) {
  if (result >= 0) {
    uint32_t counter = 0;
    if (msg >= kCounterFirst && msg <= kCounterLast) {
      counter = msg - kCounterOffset;
    } else if (msg >= kCounterFirstHigh && msg <= kCounterLastHigh) {
      counter = msg - kCounterOffsetHigh;
    }
    ++rtcm->nmsg3[counter];
  }
  rtcm->prev_msgno = static_cast<int>(msg);
  return result;
}

int msm_head(LUMO_RTCM_S* rtcm, int sys, const MsmHeaderValues& v, LUMO_MSM_H_S* h) {
  std::memset(h, 0, sizeof(*h));
  if (sys == LUMO_SYS_GLO) {
    LUMO_adjday_glot(rtcm, (v.epoch & kGloTimeOfDayMask) * kMillisecond);
  } else {
    const double tow = v.epoch * kMillisecond + (sys == LUMO_SYS_BDS ? kBeiDouToGps : 0.0);
    LUMO_adjweek(rtcm, tow);
  }
  h->time_s = v.time_s;
  h->clk_str = v.clk_str;
  h->clk_ext = v.clk_ext;
  h->smooth = v.smooth;
  h->tint_s = v.tint_s;
  h->nsat = static_cast<uint8_t>(v.sat_num);
  h->nsig = static_cast<uint8_t>(v.sig_num);
  std::memcpy(h->sats, v.sat_id, static_cast<size_t>(v.sat_num));
  std::memcpy(h->sigs, v.sig_id, static_cast<size_t>(v.sig_num));
  if (!LUMO_test_staid(rtcm, static_cast<int>(v.staid))) return -1;
  const int cells = v.sat_num * v.sig_num;
  if (cells > LUMO_RTCM3_MSM_MAX_CELLS) return -1;  // the trace "number of sats and sigs error" writes nothing
  int set = 0;
  for (int i = 0; i < cells; ++i) set += (h->cellmask[i] = v.cell_mask[i]) != 0;
  if (rtcm->outtype) {
    char time[64];
    LUMO_time2str(rtcm->time, time, 2);
    describe(rtcm, " staid=%4u %s nsat=%2d nsig=%2d  ncell=%2d", v.staid, time, v.sat_num, v.sig_num, set);
  }
  return set;
}

MsmObservables::MsmObservables() {
  for (int i = 0; i < LUMO_RTCM3_MSM_MAX_SATS; ++i) {
    r[i] = 0.0;
    rr[i] = 0.0;
    ex[i] = kNoExtendedInfo;
  }
  for (int k = 0; k < LUMO_RTCM3_MSM_MAX_CELLS; ++k) {
    pr[k] = cp[k] = rrf[k] = kNoObservable;
    cnr[k] = 0.0;
    lock[k] = half[k] = 0;
  }
}

int update_message(const LUMO_RTCM3_MSG_Base_T* record, LUMO_RTCM_S* rtcm) {
  const uint32_t msg = record->msg_num;
  switch (msg) {
    case 1005: return update_station(as<LUMO_RTCM3_MSG_1005_T>(record), rtcm, false, 0.0);
    case 1006: {
      const auto& r = as<LUMO_RTCM3_MSG_1006_T>(record);
      return update_station(r, rtcm, true, r.ant_h.value);
    }
    case 1029: return update_1029(as<LUMO_RTCM3_MSG_1029_T>(record), rtcm);
    case 1019: return update_1019(as<LUMO_RTCM3_MSG_1019_T>(record), rtcm);
    case 1020: return update_1020(as<LUMO_RTCM3_MSG_1020_T>(record), rtcm);
    case 1041: return update_1041(as<LUMO_RTCM3_MSG_1041_T>(record), rtcm);
    case 1042: return update_1042(as<LUMO_RTCM3_MSG_1042_T>(record), rtcm);
    case 1044: return update_1044(as<LUMO_RTCM3_MSG_1044_T>(record), rtcm);
    case 1045: return update_1045(as<LUMO_RTCM3_MSG_1045_T>(record), rtcm);
    case 1046: return update_1046(as<LUMO_RTCM3_MSG_1046_T>(record), rtcm);
    default: break;
  }
  if (LUMO_GetRTCMMSMSYS(msg) == LUMO_RTCM3_SYS_NONE) return 0;
  if (msg % kMsmKinds == kMsm4) {
    return update_parsed_msm<LUMO_RTCM3_MSM4_SAT_T, LUMO_RTCM3_MSM4_CELL_T>(as<LUMO_RTCM3_MSG_MSM4_T>(record), rtcm);
  }
  if (msg % kMsmKinds == kMsm7) {
    return update_parsed_msm<LUMO_RTCM3_MSM7_SAT_T, LUMO_RTCM3_MSM7_CELL_T>(as<LUMO_RTCM3_MSG_MSM7_T>(record), rtcm);
  }
  return 0;
}

}  // namespace lumo::rtcm3

extern "C" {

LUMO_EXPORT int LUMO_RTCM3_UpdateRTKLIB(const LUMO_RTCM3_MSG_Base_T* record, LUMO_RTCM_S* rtcm) {
  if (!record || !rtcm) return lumo::fail(LUMO_ERROR_EPARM, lumo::rtcm3::kNullPointerTextMsm, "LUMO_RTCM3_UpdateRTKLIB");
  lumo::rtcm3::take_frame(rtcm, record->frame, record->frame_length);
  lumo::rtcm3::begin_message(rtcm, record->msg_num, rtcm->len);
  return lumo::rtcm3::finish_message(rtcm, record->msg_num, lumo::rtcm3::update_message(record, rtcm));
}

}  // extern "C"

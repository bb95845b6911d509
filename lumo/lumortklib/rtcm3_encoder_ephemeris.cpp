// Broadcast-ephemeris messages: 1019 GPS, 1020 GLONASS, 1041 NavIC, 1042 BeiDou (also as message 63), 1044
// QZSS, 1045 Galileo F/NAV and 1046 Galileo I/NAV, each the ephemeris of the record's ephemeris satellite in the
// layout of the RTCM 3 parsers' table. Values go in the tables' units: angles in semicircles (pi as the
// broadcast messages define it), times in seconds, GLONASS states in km; each field takes the low bits of its
// value, so weeks go out modulo their field (Galileo counting from GPS week 1024).
#include "rtcm3_encoder.hpp"

#include "lumo_rtcm3_ephemeris.h"
#include "rtkcore/orbit.hpp"

namespace lumo::encoder {
namespace {

constexpr double kPi = rtkcore::kPiSemicircle;
constexpr double kNanosecond = 1e-9;
constexpr double kKilometre = 1000.0;
constexpr int kFnavSet = LUMO_MAXSAT;  // Galileo F/NAV ephemerides follow the first set
constexpr int kQzssIdOffset = 192;
constexpr int kGalileoWeekOffset = 1024;
constexpr double kQzssFitFlagZero = 2.0;  // h: the QZSS fit interval sent as flag 0

// A record of the values of a message's table, and the writing of its rows.
#define LUMO_EPHEMERIS_VALUES(n)                                                     \
  struct Values##n {                                                                 \
    LUMO_RTCM3_##n##_FIELDS(LUMO_ENCODE_MEMBER)                                      \
  };                                                                                 \
  void write_rows(Writer& writer, const Values##n& value) { LUMO_RTCM3_##n##_FIELDS(LUMO_ENCODE_ROW) }
LUMO_EPHEMERIS_VALUES(1019)
LUMO_EPHEMERIS_VALUES(1020)
LUMO_EPHEMERIS_VALUES(1041)
LUMO_EPHEMERIS_VALUES(1042)
LUMO_EPHEMERIS_VALUES(1044)
LUMO_EPHEMERIS_VALUES(1045)
LUMO_EPHEMERIS_VALUES(1046)

// The ephemeris of the record's satellite in a set, when the satellite is of the system and the set's place
// holds its ephemeris.
const LUMO_EPH_S* stored(const LUMO_RTCM_S* rtcm, int sys, int set, int* prn) {
  const int sat = rtcm->ephsat;
  if (satellite_system(sat, prn) != sys) return nullptr;
  const int index = sat - 1 + set;
  const LUMO_NAV_S& nav = rtcm->nav;
  if (!nav.eph || index >= nav.n || nav.eph[index].sat != sat) return nullptr;
  return &nav.eph[index];
}

double gps_seconds(LUMO_TIME_S t) { return LUMO_time2gpst(t, nullptr); }

// The fields every Kepler message names alike: orbit, issue of data, accuracy and toc.
template <typename Values>
void put_orbit(Values& v, const LUMO_EPH_S& eph, double toc) {
  v.idot = eph.idot / kPi;
  v.delta_n = eph.deln / kPi;
  v.M0 = eph.M0 / kPi;
  v.OMG0 = eph.OMG0 / kPi;
  v.i0 = eph.i0 / kPi;
  v.omg = eph.omg / kPi;
  v.OMGd = eph.OMGd / kPi;
  v.e = eph.e;
  v.crs = eph.crs;
  v.crc = eph.crc;
  v.cuc = eph.cuc;
  v.cus = eph.cus;
  v.cic = eph.cic;
  v.cis = eph.cis;
  v.iode = eph.iode;
  v.sva = eph.sva;
  v.toc = toc;
}

// The clock, the square root of A and toe of the messages that name them af0, a and toe, with the orbit.
template <typename Values>
void put_orbit_and_clock(Values& v, const LUMO_EPH_S& eph, double toc) {
  put_orbit(v, eph, toc);
  v.af0 = eph.f0;
  v.af1 = eph.f1;
  v.af2 = eph.f2;
  v.a = std::sqrt(eph.A);
  v.toe = eph.toes;
}

// Each message's values of its ephemeris record and satellite.
void fill(Values1019& v, const LUMO_EPH_S& eph, int prn) {
  put_orbit(v, eph, gps_seconds(eph.toc));
  v.satid = prn;
  v.week = eph.week;
  v.code = eph.code;
  v.f0 = eph.f0;
  v.f1 = eph.f1;
  v.f2 = eph.f2;
  v.iodc = eph.iodc;
  v.sqrtA = std::sqrt(eph.A);
  v.toes = eph.toes;
  v.tgd = eph.tgd[0];
  v.svh = eph.svh;
  v.flag = eph.flag;
  v.fit = eph.fit > 0.0 ? 0 : 1;
}

void fill(Values1044& v, const LUMO_EPH_S& eph, int prn) {
  put_orbit_and_clock(v, eph, gps_seconds(eph.toc));
  v.satid = prn - kQzssIdOffset;
  v.code = eph.code;
  v.week = eph.week;
  v.svh = eph.svh;
  v.tgd = eph.tgd[0];
  v.iodc = eph.iodc;
  v.fit = eph.fit == kQzssFitFlagZero ? 0 : 1;
}

void fill(Values1041& v, const LUMO_EPH_S& eph, int prn) {
  put_orbit_and_clock(v, eph, gps_seconds(eph.toc));
  v.satid = prn;
  v.week = eph.week;
  v.tgd = eph.tgd[0];
  v.svh = eph.svh;
}

// 1042 (and 63): toc in BeiDou time, group delays in ns.
void fill(Values1042& v, const LUMO_EPH_S& eph, int prn) {
  put_orbit_and_clock(v, eph, LUMO_time2bdt(LUMO_gpst2bdt(eph.toc), nullptr));
  v.satid = prn;
  v.week = eph.week;
  v.iodc = eph.iodc;
  v.tgd1 = eph.tgd[0] / kNanosecond;
  v.tgd2 = eph.tgd[1] / kNanosecond;
  v.svh = eph.svh;
}

// Galileo health bits (counted from the least significant end of the record's health): E5a health 5-4 and
// validity 3, E5b health 8-7 and validity 6, E1-B health 2-1 and validity 0.
int bits_of(int value, int low, int count) { return (value >> low) & ((1 << count) - 1); }

template <typename Values>
void put_galileo(Values& v, const LUMO_EPH_S& eph, int prn) {
  put_orbit_and_clock(v, eph, gps_seconds(eph.toc));
  v.satid = prn;
  v.week = static_cast<double>(eph.week) - kGalileoWeekOffset;
}

void fill(Values1045& v, const LUMO_EPH_S& eph, int prn) {
  put_galileo(v, eph, prn);
  v.tgd = eph.tgd[0];
  v.e5a_hs = bits_of(eph.svh, 4, 2);
  v.e5a_dvs = bits_of(eph.svh, 3, 1);
}

void fill(Values1046& v, const LUMO_EPH_S& eph, int prn) {
  put_galileo(v, eph, prn);
  v.tgd1 = eph.tgd[0];
  v.tgd2 = eph.tgd[1];
  v.e5b_hs = bits_of(eph.svh, 7, 2);
  v.e5b_dvs = bits_of(eph.svh, 6, 1);
  v.e1_hs = bits_of(eph.svh, 1, 2);
  v.e1_dvs = bits_of(eph.svh, 0, 1);
}

// A Kepler message of the ephemeris stored for the record's satellite in a set; false, with nothing written,
// when there is none of the system.
template <typename Values>
bool write_kepler(Writer& writer, const LUMO_RTCM_S* rtcm, int type, int sys, int set = 0) {
  int prn = 0;
  const LUMO_EPH_S* eph = stored(rtcm, sys, set, &prn);
  if (!eph) return false;
  Values value;
  fill(value, *eph, prn);
  writer.unsigned_bits(kMessageNumberBits, static_cast<uint64_t>(type));
  write_rows(writer, value);
  return true;
}

// Calendar fields of a GPS time in GLONASS time (UTC + 3 h).
void moscow_epoch(LUMO_TIME_S gps_time, double* ep) {
  LUMO_time2epoch(LUMO_timeadd(LUMO_gpst2utc(gps_time), kMoscowOffset), ep);
}

bool write_1020(Writer& writer, const LUMO_RTCM_S* rtcm) {
  constexpr double kHalfMinute = 30.0;
  constexpr double kTbStep = 900.0;    // s: tb counts quarter hours
  constexpr double kTbMinutes = 15.0;  // the table keeps tb in minutes
  constexpr int kLeapCycle = 4;        // NT counts days in the four-year period
  int prn = 0;
  const int sat = rtcm->ephsat;
  const LUMO_NAV_S& nav = rtcm->nav;
  if (satellite_system(sat, &prn) != LUMO_SYS_GLO || !nav.geph || prn > nav.ng || nav.geph[prn - 1].sat != sat) {
    return false;
  }
  const LUMO_GEPH_S& g = nav.geph[prn - 1];
  Values1020 value;
  value.satid = prn;
  value.frq = static_cast<double>(g.frq) + kGlonassChannelOffset;
  double ep[6];
  moscow_epoch(g.tof, ep);
  value.tk_h = ep[3];
  value.tk_m = ep[4];
  value.tk_s = kHalfMinute * static_cast<double>(near(ep[5] / kHalfMinute) & 1);
  const double period_start[6] = {ep[0] - std::fmod(ep[0], kLeapCycle), 1, 1, 0, 0, 0};
  const LUMO_TIME_S tk = LUMO_timeadd(LUMO_gpst2utc(g.tof), kMoscowOffset);
  value.m_nt = std::floor(LUMO_timediff(tk, LUMO_epoch2time(period_start)) / kDaySeconds + 1.0);
  moscow_epoch(g.toe, ep);
  value.tb = kTbMinutes * static_cast<double>(near((ep[3] * 3600.0 + ep[4] * 60.0 + ep[5]) / kTbStep));
  value.bn = g.svh;
  const double* states[3] = {g.pos, g.vel, g.acc};
  double km[3][3];
  for (int k = 0; k < 3; ++k) {
    for (int axis = 0; axis < 3; ++axis) km[k][axis] = states[k][axis] / kKilometre;
  }
  value.pos_X = km[0][0], value.pos_Y = km[0][1], value.pos_Z = km[0][2];
  value.vel_X = km[1][0], value.vel_Y = km[1][1], value.vel_Z = km[1][2];
  value.acc_X = km[2][0], value.acc_Y = km[2][1], value.acc_Z = km[2][2];
  value.gamn = g.gamn;
  value.taun = g.taun;
  value.dtaun = g.dtaun;
  value.age = g.age;
  writer.unsigned_bits(kMessageNumberBits, 1020);
  write_rows(writer, value);
  return true;
}

}  // namespace

int encode_ephemeris(LUMO_RTCM_S* rtcm, int type) {
  LUMO_trace(3, "encode_type%d:\n", type);
  Writer writer(rtcm->buff);
  bool written = false;
  switch (type) {
    case 1019: written = write_kepler<Values1019>(writer, rtcm, type, LUMO_SYS_GPS); break;
    case 1020: written = write_1020(writer, rtcm); break;
    case 1041: written = write_kepler<Values1041>(writer, rtcm, type, LUMO_SYS_IRN); break;
    case 1044: written = write_kepler<Values1044>(writer, rtcm, type, LUMO_SYS_QZS); break;
    case 1045: written = write_kepler<Values1045>(writer, rtcm, type, LUMO_SYS_GAL, kFnavSet); break;
    case 1046: written = write_kepler<Values1046>(writer, rtcm, type, LUMO_SYS_GAL); break;
    default: written = write_kepler<Values1042>(writer, rtcm, type, LUMO_SYS_BDS); break;  // 1042 and 63
  }
  if (!written) return 0;
  rtcm->nbit = writer.position();
  return writer.ok() ? 1 : 0;
}

}  // namespace lumo::encoder

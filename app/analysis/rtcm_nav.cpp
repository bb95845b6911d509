// Ephemeris messages into the navigation set.
#include "rtcm_epoch.h"

#include "qc_signals.h"
#include "qc_time.h"

namespace {

constexpr double kSemicircle = 3.1415926535898;
constexpr int kGpsWeekOffset = 2048;      // 10-bit weeks of GPS, QZSS and NavIC messages
constexpr int kGalileoWeekOffset = 1024;  // Galileo system time weeks
constexpr int kBdsWeekOffset = 1356;      // BeiDou time weeks
using rtkcore::kSysBds;
using rtkcore::kSysGal;
using rtkcore::kSysGps;
using rtkcore::kSysIrn;
using rtkcore::kSysQzs;

double seconds(gtime t) { return static_cast<double>(t.time) + t.sec; }

// The orbit fields every Kepler message carries under the same names.
template <typename M>
void fillOrbit(nolvex::SNavEph& e, const M& m) {
  e.prn = m.satid.value;
  e.week = m.week.value;
  e.idot = m.idot.value * kSemicircle;
  e.crs = m.crs.value;
  e.deltaN = m.delta_n.value * kSemicircle;
  e.m0 = m.M0.value * kSemicircle;
  e.cuc = m.cuc.value;
  e.e = m.e.value;
  e.cus = m.cus.value;
  e.cic = m.cic.value;
  e.omega0 = m.OMG0.value * kSemicircle;
  e.cis = m.cis.value;
  e.i0 = m.i0.value * kSemicircle;
  e.crc = m.crc.value;
  e.omega = m.omg.value * kSemicircle;
  e.omegaDot = m.OMGd.value * kSemicircle;
}

template <typename M>
void fillClock(nolvex::SNavEph& e, const M& m) {
  e.toc = static_cast<int32_t>(m.toc.value);
  e.af0 = m.af0.value;
  e.af1 = m.af1.value;
  e.af2 = m.af2.value;
  e.a = m.a.value * m.a.value;
  e.toe = static_cast<uint32_t>(m.toe.value);
}

// The entry of a message whose orbit and clock fields carry the common names.
template <typename M>
nolvex::SNavEph keplerEntry(const M& m, int type) {
  nolvex::SNavEph e;
  e.msgType = static_cast<int16_t>(type);
  fillOrbit(e, m);
  fillClock(e, m);
  return e;
}

template <typename M>
nolvex::SNavEph galileoEntry(const M& m, int type) {
  nolvex::SNavEph e = keplerEntry(m, type);
  e.iodNav = m.iode.value;
  e.sisa = m.sva.value;
  return e;
}

// Stores the entry under its satellite number (a number outside the numbering stores nothing) and moves the
// week of the alignment.
void store(nolvex::SNavData* nav, int sat, nolvex::SNavEph& e, int gpsWeek, double toeTime) {
  rtcmAlignment.ephWeek = gpsWeek;
  e.toeTime = toeTime;
  if (sat > 0) nav->ephs[static_cast<uint16_t>(sat)] = e;
}

void storeGps(nolvex::SNavData* nav, int sat, nolvex::SNavEph& e, int offset) {
  const int week = e.week + offset;
  store(nav, sat, e, week, seconds(gpst2time(week, e.toe)));
}

}  // namespace

void convertRtcmNav(nolvex::SNavData* nav, const LUMO_RTCM3_MSG_1019_T& m) {
  if (!nav) return;
  nolvex::SNavEph e;
  e.msgType = 1019;
  fillOrbit(e, m);
  e.ura = m.sva.value;
  e.codeL2 = m.code.value;
  e.iode = m.iode.value;
  e.toc = static_cast<int32_t>(m.toc.value);
  e.af2 = m.f2.value;
  e.af1 = m.f1.value;
  e.af0 = m.f0.value;
  e.iodc = m.iodc.value;
  e.a = m.sqrtA.value * m.sqrtA.value;
  e.toe = m.toes.value;
  e.tgd = m.tgd.value;
  e.health = m.svh.value;
  e.l2pFlag = static_cast<uint8_t>(m.flag.value);
  e.fitFlag = static_cast<uint8_t>(m.fit.value);
  storeGps(nav, satno(kSysGps, e.prn), e, kGpsWeekOffset);
}

void convertRtcmNav(nolvex::SNavData* nav, const LUMO_RTCM3_MSG_1041_T& m) {
  if (!nav) return;
  nolvex::SNavEph e = keplerEntry(m, 1041);
  e.ura = m.sva.value;
  e.iode = m.iode.value;
  e.tgd = m.tgd.value;
  e.health = m.svh.value;
  storeGps(nav, satno(kSysIrn, e.prn), e, kGpsWeekOffset);
}

void convertRtcmNav(nolvex::SNavData* nav, const LUMO_RTCM3_MSG_1042_T& m) {
  if (!nav) return;
  nolvex::SNavEph e = keplerEntry(m, 1042);
  e.ura = m.sva.value;
  e.aode = m.iode.value;
  e.aodc = m.iodc.value;
  e.tgd1 = m.tgd1.value;
  e.tgd2 = m.tgd2.value;
  e.health = m.svh.value;
  store(nav, satno(kSysBds, e.prn), e, e.week + kBdsWeekOffset, seconds(bdt2gpst(bdt2time(e.week, e.toe))));
}

void convertRtcmNav(nolvex::SNavData* nav, const LUMO_RTCM3_MSG_1044_T& m) {
  if (!nav) return;
  nolvex::SNavEph e = keplerEntry(m, 1044);
  e.iode = m.iode.value;
  e.codeL2 = m.code.value;
  e.ura = m.sva.value;
  e.health = m.svh.value;
  e.tgd = m.tgd.value;
  e.iodc = m.iodc.value;
  e.fitFlag = m.fit.value;
  storeGps(nav, satno(kSysQzs, e.prn + kQzssPrnBase), e, kGpsWeekOffset);
}

void convertRtcmNav(nolvex::SNavData* nav, const LUMO_RTCM3_MSG_1045_T& m) {
  if (!nav) return;
  nolvex::SNavEph e = galileoEntry(m, 1045);
  e.bgdE5a = m.tgd.value;
  e.e5aHs = m.e5a_hs.value;
  e.e5aDvs = m.e5a_dvs.value;
  storeGps(nav, satno(kSysGal, e.prn), e, kGalileoWeekOffset);
}

void convertRtcmNav(nolvex::SNavData* nav, const LUMO_RTCM3_MSG_1046_T& m) {
  if (!nav) return;
  nolvex::SNavEph e = galileoEntry(m, 1046);
  e.bgdE5a = m.tgd1.value;
  e.bgdE5b = m.tgd2.value;
  e.e5bHs = m.e5b_hs.value;
  e.e5bDvs = m.e5b_dvs.value;
  e.e1Hs = m.e1_hs.value;
  e.e1Dvs = m.e1_dvs.value;
  storeGps(nav, satno(kSysGal, e.prn), e, kGalileoWeekOffset);
}

#include "qc_alg_epoch.h"

#include "double_compare.h"
#include "qc_engine.h"
#include "qc_msm.h"
#include "qc_time.h"

#include <cmath>
#include <cstring>

namespace nolvex {
namespace {

using rtkcore::kSysBds;
using rtkcore::kSysGal;
using rtkcore::kSysGps;
using rtkcore::kSysIrn;
using rtkcore::kSysQzs;
constexpr int kResultSystems[] = {kSysGps, kSysGal, kSysQzs, kSysBds, kSysIrn};  // the block's section order
constexpr int kGpsWeekOffset = 2048, kGalileoWeekOffset = 1024;
constexpr int kGalileoFnav = 258, kGalileoInav = 517;  // data source codes of 1045 and 1046
constexpr int kGpsFitUnset = 4, kQzssFitUnset = 2;
constexpr double kNanosecond = 1e-9;
constexpr int kGlonassEphemerides = 27;
constexpr unsigned char kNoGlonassChannel = 255;
constexpr double kSnrUnits = 1000.0;  // the engine's SNR is in 0.001 dB-Hz
constexpr uint8_t kHalfCycleIndicator = 3;

gtime toRecord(double t) {
  const double whole = std::floor(t);
  return {static_cast<uint32_t>(static_cast<int64_t>(whole)), t - whole};
}

uint16_t snrUnits(double cnr) { return static_cast<uint16_t>(cnr * kSnrUnits + 0.5); }

int sectionOf(int system) {
  for (int i = 0; i < kQcSlotSystems; ++i) {
    if (kResultSystems[i] == system) return i;
  }
  return -1;
}

uint16_t lockOf(const SObsSig& s, uint8_t kind) { return kind == kMsm4 ? s.lockTime : s.lockTimeExt; }

// The week, times and delays that differ by system.
void fillSystemFields(const SNavEph& n, int system, eph& e) {
  auto gpsTimes = [&](int week) {
    e.week = week;
    e.toe = nolvex_gpst2time(week, n.toe);
    e.toc = nolvex_gpst2time(week, n.toc);
  };
  switch (system) {
    case kSysGps:
    case kSysQzs:
      e.iode = n.iode, e.iodc = n.iodc, e.sva = n.ura, e.svh = n.health;
      gpsTimes(n.week + kGpsWeekOffset);
      e.code = n.codeL2;
      e.flag = system == kSysGps ? n.l2pFlag : 1;
      e.fit = n.fitFlag ? 0 : (system == kSysGps ? kGpsFitUnset : kQzssFitUnset);
      e.tgd[0] = n.tgd;
      break;
    case kSysGal:
      e.iode = e.iodc = n.iodNav;
      e.sva = n.sisa;
      gpsTimes(n.week + kGalileoWeekOffset);
      e.tgd[0] = n.bgdE5a;
      if (n.msgType == 1045) {
        e.svh = n.e5aHs * 16 + n.e5aDvs * 8;
        e.code = kGalileoFnav;
      } else {
        e.svh = n.e5bHs * 128 + n.e5bDvs * 64 + n.e1Hs * 2 + n.e1Dvs;
        e.code = kGalileoInav;
        e.tgd[1] = n.bgdE5b;
      }
      break;
    case kSysBds:
      e.iode = n.aode, e.iodc = n.aodc, e.sva = n.ura, e.svh = n.health;
      e.week = n.week;
      e.toe = nolvex_bdt2gpst(nolvex_bdt2time(n.week, n.toe));
      e.toc = nolvex_bdt2gpst(nolvex_bdt2time(n.week, n.toc));
      e.tgd[0] = n.tgd1 * kNanosecond;
      e.tgd[1] = n.tgd2 * kNanosecond;
      break;
    case kSysIrn:
      e.iode = e.iodc = n.iode;
      e.sva = n.ura, e.svh = n.health;
      gpsTimes(n.week + kGpsWeekOffset);
      e.tgd[0] = n.tgd;
      break;
    default:
      break;
  }
}

}  // namespace

CQcAlgEpoch::CQcAlgEpoch(const std::string& outputPath) : result(std::make_unique<qc_result_block>()) {
  nolvex_gnssInit(outputPath.c_str());
}

CQcAlgEpoch::~CQcAlgEpoch() = default;

uint8_t CQcAlgEpoch::lossOfLock(int, int station, std::pair<uint16_t, uint8_t> key, const SObsSig& signal,
                                uint8_t msmKind) {
  if (station != kStationRover && station != kStationBase) return 0;
  LockTable& table = station == kStationRover ? roverLocks : baseLocks;
  const uint16_t lock = lockOf(signal, msmKind);
  const uint8_t half = signal.halfCycle != 0 ? kHalfCycleIndicator : 0;
  const auto found = table.find(key);
  if (found == table.end() || found->second.kind != msmKind) {
    const uint8_t indicator = static_cast<uint8_t>((lock == 0 ? 1 : 0) + half);
    table[key] = {lock, indicator, msmKind};
    return indicator;
  }
  const uint16_t stored = found->second.lock;
  const uint8_t slip = (lock == 0 && stored == 0) || lock < stored ? 1 : 0;
  const uint8_t indicator = static_cast<uint8_t>(slip + half);
  found->second = {lock, indicator, msmKind};
  return indicator;
}

void CQcAlgEpoch::convertObs(int mode, int station, const SObsData& epoch, std::vector<obs_record>& out) {
  for (const auto& [number, sat] : epoch.sats) {
    int system = 0;
    if (satSystem(number, nullptr, nullptr, &system) != 0) continue;
    obs_record o{};
    // Every entry carries the epoch time: the engine dates the epoch by its first record.
    o.time = toRecord(epoch.time);
    for (const auto& [id, sig] : sat.sigs) {
      const int f = lookupFreqSlot(system, id);
      const uint8_t indicator = f >= 0 && f < kQcFreqSlots ? lossOfLock(mode, station, {number, id}, sig, sat.msmKind) : 0;
      if (f < 0 || f >= kQcFreqSlots) continue;
      o.sat = static_cast<uint8_t>(number);
      if (!isZeroDouble(sig.cnr)) o.SNR[f] = snrUnits(sig.cnr);
      if (!isZeroDouble(sig.cnrExt)) o.SNR[f] = snrUnits(sig.cnrExt);
      o.P[f] = sig.pseudorange;
      const double wl = carrierWavelength(system, id, kNoGlonassChannel);
      if (!isZeroDouble(wl)) {
        o.L[f] = sig.phaseRange / wl;
        o.D[f] = static_cast<float>(-sig.phaseRangeRate / wl);
      }
      if (indicator != 0) o.LLI[f] = indicator;
      o.lock[f] = lockOf(sig, sat.msmKind);
    }
    out.push_back(o);
  }
}

void CQcAlgEpoch::convertNav(const SNavData& nav, std::vector<eph>& out) {
  out.assign(kQcMaxSat, eph{});
  for (const auto& [number, n] : nav.ephs) {
    int system = 0;
    if (satSystem(number, nullptr, nullptr, &system) != 0) continue;
    eph& e = out[number - 1];
    e.sat = number;
    fillSystemFields(n, system, e);
    e.A = n.a, e.e = n.e, e.i0 = n.i0, e.OMG0 = n.omega0, e.omg = n.omega, e.M0 = n.m0, e.deln = n.deltaN;
    e.OMGd = n.omegaDot, e.idot = n.idot;
    e.crc = n.crc, e.crs = n.crs, e.cuc = n.cuc, e.cus = n.cus, e.cic = n.cic, e.cis = n.cis;
    e.toes = n.toe, e.f0 = n.af0, e.f1 = n.af1, e.f2 = n.af2;
  }
}

void CQcAlgEpoch::collectSystemResult(int system, const qc_result_block& block, SQcDynamicDataEpoch& out) const {
  out.time = epochTime;
  const int section = sectionOf(system);
  if (section < 0) return;
  for (const qc_sat_result& r : block.sats[section]) {
    if (r.prn == 0) continue;
    SQcSatResult sat;
    sat.azimuth = r.azimuth;
    sat.elevation = r.elevation;
    for (int f = 0; f < kQcFreqSlots; ++f) {
      const qc_band_result& b = r.band[f];
      sat.freq[f] = {b.reserved, b.LLI, b.SNR, b.carrier, b.pseudorange, b.doppler, b.prqd, b.dlgf};
    }
    out.systems[system][r.prn] = sat;
  }
}

int CQcAlgEpoch::run(int mode, const SObsData& base, const SObsData& rover, const SNavData& nav,
                     const double* basePos, const double* referencePos, SQcDynamicDataEpoch& out) {
  epochTime = rover.time;
  if (rover.sats.empty()) return -1;
  std::vector<obs_record> records;
  records.reserve(rover.sats.size() + base.sats.size());
  convertObs(mode, kStationRover, rover, records);
  const std::size_t rovers = records.size();
  if (!base.sats.empty()) convertObs(mode, kStationBase, base, records);
  for (std::size_t i = 0; i < records.size(); ++i) records[i].rcv = i < rovers ? kStationRover : kStationBase;
  if (!referencePos) return 0;
  std::vector<eph> ephs;
  convertNav(nav, ephs);
  std::vector<geph> glonass(kGlonassEphemerides);
  nav_data navSet{};
  navSet.n = navSet.nmax = kQcMaxSat;
  navSet.ng = 0;
  navSet.ngmax = kGlonassEphemerides;
  navSet.eph = ephs.data();
  navSet.geph = glonass.data();
  const obs_set set{static_cast<int32_t>(records.size()), static_cast<int32_t>(records.size()), records.data()};
  std::memset(result.get(), 0, sizeof(qc_result_block));
  nolvex_rtcmQC(mode, &set, &navSet, basePos, referencePos, result.get());
  for (int system : kResultSystems) collectSystemResult(system, *result, out);
  return 0;
}

int CQcAlgEpoch::runEpochQc(const SObsData& base, const SObsData& rover, const SNavData& nav,
                            const double* referencePos, SQcDynamicDataEpoch& out) {
  return run(kModeReference, base, rover, nav, base.pos.data(), referencePos, out);
}

int CQcAlgEpoch::runZeroBaselineQc(const SObsData& base, const SObsData& rover, const SNavData& nav,
                                   SQcDynamicDataEpoch& out) {
  return run(kModeZeroBaseline, base, rover, nav, base.pos.data(), rover.pos.data(), out);
}

}  // namespace nolvex

void qcDynamicEpoch(nolvex::SNavData* nav, nolvex::SObsData* rover, nolvex::SObsData* base, dv::nmea_truth_s* truth,
                    nolvex::CQcAlgEpoch& check, nolvex::SQcResultList& list) {
  nolvex::SQcDynamicDataEpoch epoch;
  check.runEpochQc(*base, *rover, *nav, truth ? truth->ecef.data() : nullptr, epoch);
  if (!epoch.systems.empty()) list.push_back(std::move(epoch));
}

void qcZeroBaselineEpoch(nolvex::SNavData* nav, nolvex::SObsData* rover, nolvex::SObsData* base,
                         nolvex::CQcAlgEpoch& check, nolvex::SQcResultList& list) {
  nolvex::SQcDynamicDataEpoch epoch;
  check.runZeroBaselineQc(*base, *rover, *nav, epoch);
  if (!epoch.systems.empty()) list.push_back(std::move(epoch));
}

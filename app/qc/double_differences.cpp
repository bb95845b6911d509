// Slot tables, geometry, double-difference blocks and result lines shared by
// the two checks.
#include <cmath>

#include "qc_double_differences.h"
#include "qc_geometry.h"
#include "qc_signals.h"
#include "qc_time.h"
#include "qc_trace.h"

namespace qc_dd {
namespace {

constexpr double kLight = 299792458.0;
constexpr double kZero = 1e-8;                          // a coordinate or observation below this is absent
constexpr double kPlausiblePseudorange = 1e7;           // m: a pseudorange between 0 and this drops the satellite
constexpr double kElevationMask = 0.08726646259971647;  // 5 degrees, inclusive
constexpr double kSnrUnit = 0.001;                      // dB-Hz per record SNR count
constexpr int kPreferredSnr = 38;                       // a carrier reference should be stronger than this
constexpr double kHalfPi = 1.5707963267948966;
constexpr char kBandDigits[kQcFreqSlots] = {'1', '2', '5'};

// Frequencies (MHz) of the band slots: GPS, QZSS and NavIC; Galileo; BeiDou.
constexpr double kMegahertz = 1e6;
constexpr double kL1 = 1575.42, kL2 = 1227.60, kL5 = 1176.45, kE5b = 1207.14, kB1I = 1561.098;

using Values = double (sat_slot::*)[kQcFreqSlots];

bool takes_part(const sat_slot& r, const sat_slot& b, Values values, int band) {
  return r.slot && b.slot && std::fabs((r.*values)[band]) >= kZero && std::fabs((b.*values)[band]) >= kZero;
}

// Participation and reference of a block; with `preferred`, only strong
// carriers without loss of lock may be the reference.
void choose_reference(const slot_table& rover, const slot_table& base, int system, int band, Values values,
                      bool preferred, dd_block& block) {
  block.ns = 0;
  block.ref = 0;
  double highest = 0.0;
  for (int j = 1; j <= kQcSlotSystemTable[system].count; ++j) {
    const sat_slot& r = slot_of(rover, system, j);
    block.valid[j - 1] = 0;
    if (!takes_part(r, slot_of(base, system, j), values, band)) continue;
    block.valid[j - 1] = j;
    ++block.ns;
    const bool candidate = !preferred || (r.SNR[band] > kPreferredSnr && r.LLI[band] == 0);
    if (candidate && r.elevation > highest) {
      highest = r.elevation;
      block.ref = j;
    }
  }
}

bool has_reference(const dd_block& block) { return block.ns != 1 && block.ref != 0; }

void clear(dd_block& block) {
  block.ns = 0;
  block.ref = 0;
  for (int& v : block.valid) v = 0;
}

// Residuals against the block's reference; with a scale, the double difference
// of the modelled ranges divided by it is taken off.
void residuals(const slot_table& rover, const slot_table& base, int system, int band, Values values, bool modelled,
               double scale, dd_block& block) {
  const sat_slot& rr = slot_of(rover, system, block.ref);
  const sat_slot& br = slot_of(base, system, block.ref);
  for (int j = 1; j <= kQcSlotSystemTable[system].count; ++j) {
    if (block.valid[j - 1] <= 0) continue;
    const sat_slot& r = slot_of(rover, system, j);
    const sat_slot& b = slot_of(base, system, j);
    double d = ((r.*values)[band] - (b.*values)[band]) - ((rr.*values)[band] - (br.*values)[band]);
    if (modelled) d -= ((r.model_range - b.model_range) - (rr.model_range - br.model_range)) / scale;
    block.residual[j - 1] = d;
  }
}

void observable_double_differences(const slot_table& rover, const slot_table& base, int system, int band, Values values,
                                   bool modelled, dd_block& block) {
  choose_reference(rover, base, system, band, values, false, block);
  if (!has_reference(block)) {
    clear(block);
    return;
  }
  residuals(rover, base, system, band, values, modelled, 1.0, block);
}

// How an observable's lines read.
struct LineKind {
  char ref_letter;    // "$G,P,REF", "$G,L,REF", "$G,D,REF"
  const char* label;  // residual lines
};
constexpr LineKind kLineKinds[kQcObservables] = {{'L', "CPRES"}, {'P', "PRRES"}, {'D', "DRRES"}};

struct EpochTime {
  int week;
  double tow;
};

void write_references(const dd_work& work, int observable, EpochTime t) {
  for (int s = 0; s < kQcSlotSystems; ++s) {
    const dd_block(&blocks)[kQcFreqSlots] = work.blocks[s][observable];
    tool_trace("$%c,%c,REF,%d,%d,%d,%d:%.2f\n", kQcSlotSystemTable[s].letter, kLineKinds[observable].ref_letter,
               blocks[0].ref, blocks[1].ref, blocks[2].ref, t.week, t.tow);
  }
}

void write_block(const dd_block& block, const slot_table& rover, int system, int observable, int band, EpochTime t,
                 qc_result_block* result) {
  const qc_slot_system& sys = kQcSlotSystemTable[system];
  const LineKind& kind = kLineKinds[observable];
  trace(kTraceLevel, "\n%s %c%c:", sys.name, kind.ref_letter, kBandDigits[band]);
  for (int j = 1; j <= sys.count; ++j) {
    if (block.valid[j - 1] <= 0) continue;
    const sat_slot& r = slot_of(rover, system, j);
    const double residual = block.residual[j - 1];
    const double el = r.elevation * kRadToDeg, az = r.azimuth * kRadToDeg;
    const int snr = r.SNR[band];
    if (block.valid[j - 1] == block.ref) trace(kTraceLevel, "base:");
    qc_sat_result* out = result ? &result->sats[system][j - 1] : nullptr;
    if (out) {
      out->prn = static_cast<uint8_t>(j);
      out->band[band].SNR = snr;
    }
    if (observable == kCarrier) {
      const double fraction = residual - std::round(residual);
      trace(kTraceLevel, "[%d %.3f %.1f %d %d %d],", j, residual, el, snr, r.counter[band], r.LLI[band]);
      tool_trace("$%c,DD,%s%c,%d,%.3f,%d,%.2f,%d,%d:%.2f\n", sys.letter, kind.label, kBandDigits[band], j, fraction,
                 r.LLI[band], el, snr, t.week, t.tow);
      if (out) {
        out->band[band].LLI = r.LLI[band];
        out->band[band].carrier = fraction;
      }
      continue;
    }
    trace(kTraceLevel, "[%d %.3f %.1f %d],", j, residual, el, snr);
    tool_trace("$%c,DD,%s%c,%d,%.3f,%.2f,%.2f,%d,%d:%.2f\n", sys.letter, kind.label, kBandDigits[band], j, residual, el,
               az, snr, t.week, t.tow);
    if (out) {
      out->azimuth = az;
      out->elevation = el;
      (observable == kPseudorange ? out->band[band].pseudorange : out->band[band].doppler) = residual;
    }
  }
}

}  // namespace

void fill_slot_table(const obs_record* obs, int n, const sat_states* states, int first, bool rates, slot_table& table) {
  for (int i = 0; i < n; ++i) {
    const obs_record& o = obs[i];
    const int k = first + i;
    const int slot = qc_slot_of_sat(o.sat);
    if (slot == 0 || states->svh[k] != 0) continue;
    sat_slot& s = table.entries[slot - 1];
    s.slot = static_cast<uint8_t>(slot);
    for (int c = 0; c < 3; ++c) s.pos[c] = states->rs[6 * k + c];
    s.clock = states->dts[2 * k];
    for (int b = 0; b < kQcFreqSlots; ++b) {
      s.L[b] = o.L[b];
      s.P[b] = o.P[b];
      s.LLI[b] = o.LLI[b];
      s.SNR[b] = static_cast<uint8_t>(o.SNR[b] * kSnrUnit);
      if (rates) s.rate[b] = -static_cast<double>(o.D[b]) * band_wavelength(system_of_slot(slot), b);
    }
    s.time = o.time;
    s.var = states->var[k];
  }
}

void slot_geometry(const double* position, bool troposphere, slot_table& table) {
  if (!(norm(position, 3) > 0.0)) return;
  double geodetic[3];
  ecef2pos(position, geodetic);
  for (sat_slot& s : table.entries) {
    const uint8_t slot = s.slot;
    s.slot = 0;
    s.var = 0.0;
    s.los[0] = s.los[1] = s.los[2] = 0.0;
    s.range = s.trop = s.azimuth = s.elevation = 0.0;
    if (slot == 0) continue;
    bool implausible = false;
    for (double p : s.P) implausible = implausible || (p > 0.0 && p < kPlausiblePseudorange);
    if (implausible) continue;
    const double range = geodist(s.pos, position, s.los);
    if (!(range > 0.0)) continue;
    s.range = range;
    double azel[2];
    const double elevation = satazel(geodetic, s.los, azel);
    s.azimuth = azel[0];
    s.elevation = azel[1];
    if (elevation < kElevationMask) continue;
    s.slot = slot;
    if (!troposphere) continue;
    const double zenith[2] = {0.0, kHalfPi};
    s.trop = tropmapf(s.time, geodetic, azel, nullptr) * tropmodel(s.time, geodetic, zenith, 0.0);
    s.model_range = range - s.clock * kLight + s.trop;
  }
}

int system_of_slot(int slot) {
  int system = kQcSlotSystems - 1;
  while (system > 0 && slot <= kQcSlotSystemTable[system].slot_base) --system;
  return system;
}

double band_wavelength(int system, int band) {
  const int sys = kQcSlotSystemTable[system].sys;
  constexpr double kSlot0[] = {kL1, kB1I};
  constexpr double kSlot1[] = {kL2, kE5b};
  double mhz = kL5;
  if (band == 0) mhz = kSlot0[sys == rtkcore::kSysBds];
  if (band == 1) mhz = kSlot1[sys == rtkcore::kSysGal || sys == rtkcore::kSysBds];
  return kLight / (mhz * kMegahertz);
}

void pr_double_differences(const slot_table& rover, const slot_table& base, int system, int band, bool modelled,
                           dd_work& work) {
  observable_double_differences(rover, base, system, band, &sat_slot::P, modelled,
                                work.blocks[system][kPseudorange][band]);
}

void doppler_double_differences(const slot_table& rover, const slot_table& base, int system, int band, dd_work& work) {
  observable_double_differences(rover, base, system, band, &sat_slot::rate, false, work.blocks[system][kDoppler][band]);
}

void select_carrier_reference(const slot_table& rover, const slot_table& base, int system, int band, dd_work& work) {
  dd_block& block = work.blocks[system][kCarrier][band];
  choose_reference(rover, base, system, band, &sat_slot::L, true, block);
  if (has_reference(block)) return;
  choose_reference(rover, base, system, band, &sat_slot::L, false, block);
  if (!has_reference(block)) clear(block);
}

void carrier_double_differences(const slot_table& rover, const slot_table& base, int system, int band, bool modelled,
                                dd_work& work) {
  dd_block& block = work.blocks[system][kCarrier][band];
  if (block.ref == 0) return;
  residuals(rover, base, system, band, &sat_slot::L, modelled, band_wavelength(system, band), block);
}

void write_epoch_lines(const dd_work& work, const slot_table& rover, gtime time, const int* observables, int count,
                       qc_result_block* result) {
  EpochTime t{};
  t.tow = time2gpst(time, &t.week);
  for (int o = 0; o < count; ++o) {
    write_references(work, observables[o], t);
    for (int s = 0; s < kQcSlotSystems; ++s) {
      for (int b = 0; b < kQcFreqSlots; ++b) {
        write_block(work.blocks[s][observables[o]][b], rover, s, observables[o], b, t, result);
      }
    }
  }
  trace(kTraceLevel, "\n");
}

}  // namespace qc_dd

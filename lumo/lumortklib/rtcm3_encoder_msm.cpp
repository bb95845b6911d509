// Multiple signal messages MSM1-MSM7 of GPS, GLONASS, Galileo, SBAS, QZSS, BeiDou and NavIC: the satellite,
// signal and cell masks of one system's observations, the satellite and cell data at the resolution of the MSM,
// and the phase offsets and lock-time references the record keeps between epochs. The header, satellite and
// cell layouts are the tables the RTCM 3 parsers and the decoder read.
#include "rtcm3_encoder.hpp"

#include "lumo_rtcm3_msm.h"
#include "rtcm_decoder.hpp"
#include "rtkcore/signals.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace lumo::encoder {
namespace {

constexpr int kMaxSats = LUMO_RTCM3_MSM_MAX_SATS;
constexpr int kMaxSigs = LUMO_RTCM3_MSM_MAX_SIGS;
constexpr int kMaxCells = LUMO_RTCM3_MSM_MAX_CELLS;

struct MsmSystem {
  int sys;
  int number_base;  // MSMn is number_base + n
  int id_offset;    // satellite id = PRN - id_offset
};
constexpr MsmSystem kMsmSystems[] = {{LUMO_SYS_GPS, 1070, 0}, {LUMO_SYS_GLO, 1080, 0}, {LUMO_SYS_GAL, 1090, 0},
                               {LUMO_SYS_SBS, 1100, 119}, {LUMO_SYS_QZS, 1110, 192}, {LUMO_SYS_BDS, 1120, 0},
                               {LUMO_SYS_IRN, 1130, 0}};

// Signal id (1-32) of every observation code in each system's MSM table, 0 for none. GPS codes without a
// signal of their own count as the P code of their band.
using SignalIds = std::array<std::array<uint8_t, LUMO_MAXCODE + 1>, rtkcore::kSignalSystems>;

const SignalIds& signal_ids() {
  static const SignalIds table = [] {
    SignalIds t{};
    for (int row = 0; row < rtkcore::kSignalSystems; ++row) {
      for (int code = 1; code <= LUMO_MAXCODE; ++code) {
        const int position = rtkcore::code2sig(rtkcore::kSignalSystemBits[row], code);
        t[row][code] = static_cast<uint8_t>(position > 0 ? position + 1 : 0);
      }
    }
    auto& gps = t[rtkcore::signal_system_row(rtkcore::kSysGps)];
    for (const char* folded : {"1Y", "1M", "1N"}) gps[rtkcore::obs2code(folded)] = gps[rtkcore::obs2code("1P")];
    for (const char* folded : {"2D", "2Y", "2M", "2N"}) gps[rtkcore::obs2code(folded)] = gps[rtkcore::obs2code("2P")];
    return t;
  }();
  return table;
}

// Which satellites, signals and cells the message holds, numbered from 1 in ascending id.
struct Index {
  int nsat = 0, nsig = 0, ncell = 0;
  uint8_t sat_ids[kMaxSats] = {};
  uint8_t sig_ids[kMaxSigs] = {};
  uint8_t sat_number[kMaxSats + 1] = {};  // by satellite id, 0 when not in the message
  uint8_t sig_number[kMaxSigs + 1] = {};  // by signal id
  uint8_t cell_number[kMaxCells] = {};    // by position (satellite number - 1) x nsig + signal number - 1
};

// The observation records of the epoch.
struct Records {
  const LUMO_OBS_DATA_S* data;
  int n;
};

int signal_id(const std::array<uint8_t, LUMO_MAXCODE + 1>& ids, uint8_t code) {
  return code <= LUMO_MAXCODE ? ids[code] : 0;
}

int highest_bit(uint32_t bits) { return 31 - __builtin_clz(bits); }

// The message's satellite id of a record of the system, 0 when it has none.
int satellite_id(const MsmSystem& system, int sat) {
  int prn = 0;
  if (satellite_system(sat, &prn) != system.sys) return 0;
  const int id = prn - system.id_offset;
  return id >= 1 && id <= kMaxSats ? id : 0;
}

// Marks the satellites and signals, then drops the highest signal ids until nsat x nsig <= 64 (a satellite left
// without a signal leaves the message), and numbers what remains.
Index build_index(const Records& records, const MsmSystem& system, int row) {
  const auto& ids = signal_ids()[row];
  uint32_t signals_of[kMaxSats + 1] = {};  // by satellite id, bit id - 1 per signal
  uint32_t signals = 0;
  for (int i = 0; i < records.n; ++i) {
    const LUMO_OBS_DATA_S& o = records.data[i];
    const int id = satellite_id(system, o.sat);
    if (!id) continue;
    for (int slot = 0; slot < LUMO_NSLOT; ++slot) {
      if (const int sig = signal_id(ids, o.code[slot])) signals_of[id] |= 1u << (sig - 1);
    }
    signals |= signals_of[id];
  }
  Index x;
  for (;;) {
    x.nsat = 0;
    for (int id = 1; id <= kMaxSats; ++id) x.nsat += (signals_of[id] & signals) != 0;
    x.nsig = __builtin_popcount(signals);
    if (x.nsat * x.nsig <= kMaxCells) break;
    signals &= ~(1u << highest_bit(signals));
  }
  x.nsat = x.nsig = 0;
  for (int sig = 1; sig <= kMaxSigs; ++sig) {
    if (signals & (1u << (sig - 1))) {
      x.sig_ids[x.nsig] = static_cast<uint8_t>(sig);
      x.sig_number[sig] = static_cast<uint8_t>(++x.nsig);
    }
  }
  for (int id = 1; id <= kMaxSats; ++id) {
    const uint32_t cells = signals_of[id] & signals;
    if (!cells) continue;
    x.sat_ids[x.nsat] = static_cast<uint8_t>(id);
    x.sat_number[id] = static_cast<uint8_t>(++x.nsat);
    for (int j = 0; j < x.nsig; ++j) {
      if (cells & (1u << (x.sig_ids[j] - 1))) x.cell_number[(x.nsat - 1) * x.nsig + j] = static_cast<uint8_t>(++x.ncell);
    }
  }
  return x;
}

// Values of the satellite and cell rows of every MSM, in the rows' units (ms, m/s, dB-Hz). The working arrays
// below are plain records: an epoch fills only the entries its satellites and cells use.
struct SatValues {
  double rng, ex, rng_m, rate;
};
struct CellValues {
  double pse, pha, lock, half, cnr, rrf;
};

// Working values: per satellite the rough range and rate, per cell the fine values (m, m/s, s).
struct Satellite {
  double range;
  bool range_set;
  double rate;
  int channel;  // GLONASS channel index, -1 for none
};
struct Cell {
  double pseudorange, phase, rate, lock, cnr;
  int half;
};

constexpr double kRangeSteps = 1024.0;         // rough range steps per millisecond
constexpr double kMaxWholeMs = 255.0;
constexpr double kMaxRoughRate = 8191.0;       // m/s
constexpr double kMaxFinePseudorange = 292.7;  // m
constexpr double kMaxFinePhase = 1171.0;       // m
constexpr double kMaxFineRate = 1.6384;        // m/s
constexpr double kMsmSnrUnit = 0.001;             // dB-Hz
constexpr int kNoChannelInfo = 15;
constexpr int kGlonassDayShift = 27;           // GLONASS epoch: day of week above 27 bits of milliseconds

// Carrier frequencies of every code in each system (LUMO_code2freq), as the frequency of channel 0 and the
// step per channel, looked up per cell.
struct Carrier {
  double hz, hz_per_channel;
};
using Carriers = std::array<std::array<Carrier, LUMO_MAXCODE + 1>, rtkcore::kSignalSystems>;

const Carriers& carriers() {
  static const Carriers table = [] {
    Carriers t{};
    for (int row = 0; row < rtkcore::kSignalSystems; ++row) {
      const int sys = rtkcore::kSignalSystemBits[row];
      for (int code = 1; code <= LUMO_MAXCODE; ++code) {
        const double hz = LUMO_code2freq(sys, static_cast<uint8_t>(code), 0);
        t[row][code] = {hz, LUMO_code2freq(sys, static_cast<uint8_t>(code), 1) - hz};
      }
    }
    return t;
  }();
  return table;
}

// Carrier frequency of a code of the satellite; 0 when it has none (a GLONASS satellite without channel).
double frequency(int sys, int row, uint8_t code, int channel) {
  if (sys == LUMO_SYS_GLO && channel < 0) return 0.0;
  const Carrier& c = carriers()[row][code <= LUMO_MAXCODE ? code : 0];
  return sys == LUMO_SYS_GLO ? c.hz + (channel - kGlonassChannelOffset) * c.hz_per_channel : c.hz;
}

void trace_overflow(const char* format, const LUMO_RTCM_S* rtcm, double value) {
  char time[64];
  LUMO_time2str(rtcm->time, time, 0);
  LUMO_trace(2, format, time, value);
}

// Satellite data: the first pseudorange met sets the rough range, the first Doppler with a carrier frequency
// the rough rate.
void build_sat_data(const LUMO_RTCM_S* rtcm, const Records& records, const MsmSystem& system, int row, const Index& x,
                    Satellite* sats) {
  const auto& ids = signal_ids()[row];
  for (int i = 0; i < records.n; ++i) {
    const LUMO_OBS_DATA_S& o = records.data[i];
    const int id = satellite_id(system, o.sat);
    if (!id || !x.sat_number[id]) continue;
    Satellite& s = sats[x.sat_number[id] - 1];
    if (system.sys == LUMO_SYS_GLO) s.channel = glonass_channel_index(rtcm, o.sat);
    for (int slot = 0; slot < LUMO_NSLOT; ++slot) {
      const uint8_t code = o.code[slot];
      if (!x.sig_number[signal_id(ids, code)]) continue;
      if (!s.range_set && o.P[slot] != 0.0) {
        s.range = static_cast<double>(near(o.P[slot] / kLightMillisecond * kRangeSteps)) * kLightMillisecond / kRangeSteps;
        s.range_set = true;
      }
      if (s.rate == 0.0 && o.D[slot] != 0.0f) {
        const double f = frequency(system.sys, row, code, s.channel);
        if (f > 0.0) s.rate = static_cast<double>(near(-o.D[slot] * kLightSpeed / f));
      }
    }
  }
}

// Cell data, with the phase offsets and lock-time references of each satellite and slot.
void build_cell_data(LUMO_RTCM_S* rtcm, const Records& records, const MsmSystem& system, int row, const Index& x,
                     const Satellite* sats, Cell* cells) {
  const auto& ids = signal_ids()[row];
  for (int i = 0; i < records.n; ++i) {
    const LUMO_OBS_DATA_S& o = records.data[i];
    const int id = satellite_id(system, o.sat);
    if (!id || !x.sat_number[id]) continue;
    const int n = x.sat_number[id] - 1;
    const Satellite& s = sats[n];
    for (int slot = 0; slot < LUMO_NSLOT; ++slot) {
      const uint8_t code = o.code[slot];
      const int j = x.sig_number[signal_id(ids, code)];
      if (!j || !x.cell_number[n * x.nsig + j - 1]) continue;
      const double f = frequency(system.sys, row, code, s.channel);
      const double lambda = f > 0.0 ? kLightSpeed / f : 0.0;
      const double pseudorange = o.P[slot] != 0.0 ? o.P[slot] - s.range : 0.0;
      const double phase = o.L[slot] != 0.0 && lambda > 0.0 ? o.L[slot] * lambda - s.range : 0.0;
      const double rate = o.D[slot] != 0.0f && lambda > 0.0 ? -o.D[slot] * lambda - s.rate : 0.0;

      double& offset = rtcm->cp[o.sat - 1][slot];
      bool lost = (o.LLI[slot] & 1) != 0;
      if (lost || std::fabs(phase - offset) > kMaxFinePhase) {
        offset = lambda > 0.0 ? static_cast<double>(near(phase / lambda)) * lambda : 0.0;
        lost = true;
      }
      LUMO_TIME_S& reference = rtcm->lltime[o.sat - 1][slot];
      if (reference.time == 0 || lost) reference = o.time;

      Cell& c = cells[x.cell_number[n * x.nsig + j - 1] - 1];
      c.pseudorange = pseudorange;
      c.phase = phase != 0.0 ? phase - offset : 0.0;
      c.rate = rate;
      c.lock = LUMO_timediff(o.time, reference);
      c.half = (o.LLI[slot] >> 1) & 1;
      c.cnr = o.SNR[slot] * kMsmSnrUnit;
    }
  }
}

uint64_t bits_of(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof(bits));
  return bits;
}

// The smallest k >= 1 with t < first x 2^k, for first <= t < first x 2^30: the binary exponent of t / first,
// checked against the products themselves so that rounding in the division cannot move it.
int band(double t, double first) {
  constexpr int kMantissaBits = 52;
  constexpr int kExponentMask = 0x7FF;
  constexpr int kExponentBias = 1022;  // exponent of the frexp form, a mantissa in [0.5, 1)
  int k = static_cast<int>((bits_of(t / first) >> kMantissaBits) & kExponentMask) - kExponentBias;
  k = std::max(k, 1);
  if (k > 1 && t < first * static_cast<double>(1 << (k - 1))) --k;
  if (!(t < first * static_cast<double>(1 << k))) ++k;
  return k;
}

// 4-bit lock time indicator of a lock time in seconds.
int lock_indicator(double t) {
  constexpr double kFirst = 0.032;
  constexpr int kLast = 15;
  if (!(t >= kFirst)) return 0;
  return t < kFirst * (1 << (kLast - 1)) ? band(t, kFirst) : kLast;
}

// 10-bit lock time indicator of a lock time in seconds.
int lock_indicator_extended(double t) {
  constexpr double kFirst = 0.064;
  constexpr int kBands = 20;
  constexpr int kLast = 704;
  if (!(t >= 0.0)) return 0;
  if (!(t < kFirst * (1 << kBands))) return kLast;
  const int64_t ms = static_cast<int64_t>(t * 1000.0);
  if (t < kFirst) return static_cast<int>(ms);
  const int k = band(t, kFirst);
  return static_cast<int>((ms + k * (int64_t{1} << (k + 5))) >> k);
}

// A value in range (not 0) in the row's units, or absent with the overflow trace.
double fine(double value, double limit, double unit, const char* overflow, const LUMO_RTCM_S* rtcm) {
  if (value == 0.0) return kAbsent;
  if (std::fabs(value) > limit) {
    trace_overflow(overflow, rtcm, value);
    return kAbsent;
  }
  return value / unit;
}

SatValues sat_values(const Satellite& s, const MsmSystem& system, const LUMO_RTCM_S* rtcm) {
  SatValues v = {kAbsent, 0.0, kAbsent, kAbsent};
  if (system.sys == LUMO_SYS_GLO) v.ex = s.channel >= 0 ? s.channel : kNoChannelInfo;
  if (s.range < 0.0 || s.range > kMaxWholeMs * kLightMillisecond) {
    trace_overflow("msm rough range overflow %s rrng=%.3f\n", rtcm, s.range);
  } else if (s.range != 0.0) {
    const int64_t steps = near(s.range / kLightMillisecond * kRangeSteps);
    v.rng = static_cast<double>(steps / static_cast<int64_t>(kRangeSteps));
    v.rng_m = static_cast<double>(steps % static_cast<int64_t>(kRangeSteps)) / kRangeSteps;
  }
  v.rate = s.rate == 0.0 ? kAbsent : s.rate;
  if (std::fabs(s.rate) > kMaxRoughRate) {
    trace_overflow("msm rough phase-range-rate overflow %s rrate=%.4f\n", rtcm, s.rate);
    v.rate = kAbsent;
  }
  return v;
}

CellValues cell_values(const Cell& c, bool extended, const LUMO_RTCM_S* rtcm) {
  CellValues v;
  v.pse = fine(c.pseudorange, kMaxFinePseudorange, kLightMillisecond,
               extended ? "msm fine pseudorange ext overflow %s psrng=%.3f\n" : "msm fine pseudorange overflow %s psrng=%.3f\n",
               rtcm);
  v.pha = fine(c.phase, kMaxFinePhase, kLightMillisecond,
               extended ? "msm fine phase-range ext overflow %s phrng=%.3f\n" : "msm fine phase-range overflow %s phrng=%.3f\n",
               rtcm);
  v.rrf = fine(c.rate, kMaxFineRate, 1.0, "msm fine phase-range-rate overflow %s rate=%.3f\n", rtcm);
  v.lock = extended ? lock_indicator_extended(c.lock) : lock_indicator(c.lock);
  v.half = c.half;
  v.cnr = c.cnr;
  return v;
}

// Epoch time field: milliseconds of the GPS week, of the BeiDou week for BeiDou, and for GLONASS the day of
// week above the milliseconds of the Moscow day.
double epoch_field(const LUMO_TIME_S& time, int sys) {
  if (sys == LUMO_SYS_GLO) {
    const double s = glonass_seconds_of_week(time);
    const double day = std::floor(s / kDaySeconds);
    return day * (1 << kGlonassDayShift) + static_cast<double>(near(std::fmod(s, kDaySeconds) * 1000.0));
  }
  const LUMO_TIME_S t = sys == LUMO_SYS_BDS ? LUMO_gpst2bdt(time) : time;
  return static_cast<double>(near(LUMO_time2gpst(t, nullptr) * 1000.0));
}

struct HeaderValues {
  LUMO_RTCM3_MSM_HEADER_FIELDS(LUMO_ENCODE_MEMBER)
};

void write_header(Writer& writer, const LUMO_RTCM_S* rtcm, const MsmSystem& system, int msm, int sync,
                  const Index& x) {
  writer.unsigned_bits(kMessageNumberBits, static_cast<uint64_t>(system.number_base + msm));
  HeaderValues value;
  value.staid = rtcm->staid;
  value.epo_t = epoch_field(rtcm->time, system.sys);
  value.sync = sync;
  value.iods = rtcm->seqno;
  LUMO_RTCM3_MSM_HEADER_FIELDS(LUMO_ENCODE_ROW)
  uint64_t sat_mask = 0;
  uint32_t sig_mask = 0;
  uint64_t cell_mask = 0;
  for (int i = 0; i < x.nsat; ++i) sat_mask |= uint64_t{1} << (kMaxSats - x.sat_ids[i]);
  for (int j = 0; j < x.nsig; ++j) sig_mask |= uint32_t{1} << (kMaxSigs - x.sig_ids[j]);
  const int positions = x.nsat * x.nsig;
  for (int k = 0; k < positions; ++k) cell_mask = (cell_mask << 1) | (x.cell_number[k] ? 1u : 0u);
  writer.unsigned_bits(kMaxSats, sat_mask);
  writer.unsigned_bits(kMaxSigs, sig_mask);
  if (positions > 0) writer.unsigned_bits(positions, cell_mask);
}

// Writes one table row for every item in turn (`items`, `count` and `writer` in scope).
#define LUMO_MSM_WRITE_COLUMN(type, name, bits, kind, scale, rule) \
  for (int k = 0; k < count; ++k) writer.write(items[k].name, LUMO_RTCM3_FORMAT(bits, kind, scale, rule));

// The satellite columns, then the cell columns, of one MSM.
#define LUMO_MSM_WRITER(n, SAT_FIELDS, CELL_FIELDS)                                                         \
  void write_msm##n(Writer& writer, const SatValues* sats, int nsat, const CellValues* cells, int ncell) { \
    {                                                                                                      \
      const SatValues* items = sats;                                                                       \
      const int count = nsat;                                                                              \
      SAT_FIELDS(LUMO_MSM_WRITE_COLUMN)                                                                    \
    }                                                                                                      \
    const CellValues* items = cells;                                                                       \
    const int count = ncell;                                                                               \
    CELL_FIELDS(LUMO_MSM_WRITE_COLUMN)                                                                     \
  }

LUMO_MSM_WRITER(1, LUMO_MSM_LEGACY_SAT_FIELDS, LUMO_MSM1_CELL_FIELDS)
LUMO_MSM_WRITER(2, LUMO_MSM_LEGACY_SAT_FIELDS, LUMO_MSM2_CELL_FIELDS)
LUMO_MSM_WRITER(3, LUMO_MSM_LEGACY_SAT_FIELDS, LUMO_MSM3_CELL_FIELDS)
LUMO_MSM_WRITER(4, LUMO_RTCM3_MSM4_SAT_FIELDS, LUMO_RTCM3_MSM4_CELL_FIELDS)
LUMO_MSM_WRITER(5, LUMO_MSM5_SAT_FIELDS, LUMO_MSM5_CELL_FIELDS)
LUMO_MSM_WRITER(6, LUMO_MSM6_SAT_FIELDS, LUMO_MSM6_CELL_FIELDS)
LUMO_MSM_WRITER(7, LUMO_RTCM3_MSM7_SAT_FIELDS, LUMO_RTCM3_MSM7_CELL_FIELDS)

using ColumnWriter = void (*)(Writer&, const SatValues*, int, const CellValues*, int);
constexpr ColumnWriter kColumnWriters[] = {write_msm1, write_msm2, write_msm3, write_msm4,
                                           write_msm5, write_msm6, write_msm7};
constexpr int kFirstExtendedMsm = 6;  // MSM6 and MSM7 carry the extended fields
constexpr int kLastMsm = 7;

}  // namespace

int encode_msm(LUMO_RTCM_S* rtcm, int type, int sync) {
  const MsmSystem* system = nullptr;
  for (const MsmSystem& s : kMsmSystems) {
    if (type > s.number_base && type <= s.number_base + kLastMsm) system = &s;
  }
  if (!system) return 0;
  const int msm = type - system->number_base;
  LUMO_trace(3, "encode_msm%d: sys=%d sync=%d\n", msm, system->sys, sync);
  const int row = rtkcore::signal_system_row(system->sys);
  const Records records = {rtcm->obs.data, rtcm->obs.data ? rtcm->obs.n : 0};

  const Index x = build_index(records, *system, row);
  Satellite sats[kMaxSats];
  Cell cells[kMaxCells];
  std::fill_n(sats, x.nsat, Satellite{0.0, false, 0.0, -1});
  std::fill_n(cells, x.ncell, Cell{});
  build_sat_data(rtcm, records, *system, row, x, sats);
  build_cell_data(rtcm, records, *system, row, x, sats, cells);

  SatValues sat_columns[kMaxSats];
  CellValues cell_columns[kMaxCells];
  for (int i = 0; i < x.nsat; ++i) sat_columns[i] = sat_values(sats[i], *system, rtcm);
  for (int k = 0; k < x.ncell; ++k) cell_columns[k] = cell_values(cells[k], msm >= kFirstExtendedMsm, rtcm);

  Writer writer(rtcm->buff);
  write_header(writer, rtcm, *system, msm, sync, x);
  kColumnWriters[msm - 1](writer, sat_columns, x.nsat, cell_columns, x.ncell);
  rtcm->nbit = writer.position();
  return writer.ok() ? 1 : 0;
}

}  // namespace lumo::encoder

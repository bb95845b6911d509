// SSR corrections of one system for every satellite marked as updated: orbit, clock, code bias, orbit and
// clock, URA, high-rate clock and phase bias, in RTCM numbering (1057-1068, 1240-1263 and the phase-bias
// messages 11-14) and as IGS SSR message 4076 with sub-types. Both numberings share the blocks; their headers
// and satellite id widths differ.
#include "rtcm3_encoder.hpp"

#include <array>

namespace lumo::encoder {
namespace {

// Correction kinds by encoder number, with the index of their update interval and IOD in LUMO_SSR_S.
enum Kind { kOrbit = 1, kClock, kCodeBias, kOrbitClock, kUra, kHighRateClock, kPhaseBias };
constexpr int kKindIndex[] = {0, 0, 1, 4, 0, 3, 2, 5};  // by Kind
constexpr int kIgsOffset[] = {0, 0, 1, 4, 2, 6, 3, 5};  // sub-type = system base + offset, by Kind

// A system's numbers and the widths its satellite fields take in either numbering.
struct SsrSystem {
  int sys;
  int rtcm_base;    // RTCM SSR message number = base + kind (kinds 1-6)
  int phase_bias;   // RTCM SSR phase-bias message number, 0 for none
  int igs_base;     // IGS SSR sub-type base
  int epoch_bits;   // RTCM SSR epoch field: GLONASS time of day, else time of week
  int rtcm_id_offset, rtcm_id_bits, iode_bits, iodcrc_bits, nsat_bits;
  int igs_id_offset;
};
constexpr SsrSystem kSsrNumbering[] = {
    {LUMO_SYS_GPS, 1056, 11, 21, 20, 0, 6, 8, 0, 6, 0},
    {LUMO_SYS_GLO, 1062, 0, 41, 17, 0, 5, 8, 0, 6, 0},
    {LUMO_SYS_GAL, 1239, 12, 61, 20, 0, 6, 10, 0, 6, 0},
    {LUMO_SYS_QZS, 1245, 13, 81, 20, 192, 4, 8, 0, 4, 192},
    {LUMO_SYS_SBS, 1251, 0, 121, 20, 120, 6, 9, 24, 6, 119},
    {LUMO_SYS_BDS, 1257, 14, 101, 20, 1, 6, 10, 24, 6, 0},
};
constexpr int kRtcmKinds = 6;
constexpr int kIgsSsr = 4076;
constexpr int kIgsVersion = 1;
constexpr int kIgsIdBits = 6;
constexpr int kIgsIodeBits = 8;
constexpr int kIgsEpochBits = 20;
constexpr int kIgsNsatBits = 6;
constexpr int kRtcmDeviationBits = 17;
constexpr double kWeekSeconds = 604800.0;

// The SSR signal and tracking mode ids (0-31) of the code and phase biases, as observation code texts.
constexpr int kSignals = 32;
using SignalTexts = std::array<const char*, kSignals>;
struct SsrSignals {
  int sys;
  SignalTexts texts;  // by id; nullptr where the id is unused
};
const SsrSignals kSsrSignals[] = {
    {LUMO_SYS_GPS, {"1C", "1P", "1W", "1S", "1L", "2C", "2D", "2S", "2L", "2X", "2P", "2W", nullptr, nullptr, "5I", "5Q"}},
    {LUMO_SYS_GLO, {"1C", "1P", "2C", "2P", "4A", "4B", "6A", "6B", "3I", "3Q"}},
    {LUMO_SYS_GAL, {"1A", "1B", "1C", nullptr, nullptr, "5I", "5Q", nullptr, "7I", "7Q", nullptr, "8L", "8Q", nullptr,
                    "6A", "6B", "6C"}},
    {LUMO_SYS_QZS, {"1C", "1S", "1L", "2S", "2L", nullptr, "5I", "5Q", nullptr, "6S", "6L", nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr, "6E"}},
    {LUMO_SYS_BDS, {"2I", "2Q", nullptr, "6I", "6Q", nullptr, "7I", "7Q", nullptr, "1D", "1P", nullptr, "5D", "5P",
                    nullptr, "1A", nullptr, nullptr, "6A"}},
    {LUMO_SYS_SBS, {"1C", "5I", "5Q"}},
};

// The codes of a system's ids, 0 for unused ids; made once from the texts.
using SignalCodes = std::array<uint8_t, kSignals>;
constexpr int kSsrSystems = sizeof(kSsrSignals) / sizeof(kSsrSignals[0]);

const SignalCodes& signal_codes(int sys) {
  static const std::array<SignalCodes, kSsrSystems> table = [] {
    std::array<SignalCodes, kSsrSystems> t{};
    for (int k = 0; k < kSsrSystems; ++k) {
      for (int id = 0; id < kSignals; ++id) {
        t[k][id] = kSsrSignals[k].texts[id] ? LUMO_obs2code(kSsrSignals[k].texts[id]) : 0;
      }
    }
    return t;
  }();
  int k = 0;
  while (k + 1 < kSsrSystems && kSsrSignals[k].sys != sys) ++k;
  return table[k];
}

constexpr double kUpdateIntervals[] = {1, 2, 5, 10, 15, 30, 60, 120, 240, 300, 600, 900, 1800, 3600, 7200, 10800};
constexpr int kLastInterval = 15;

int update_interval_code(double interval) {
  for (int i = 0; i < kLastInterval; ++i) {
    if (kUpdateIntervals[i] >= interval) return i;
  }
  return kLastInterval;
}

// What one message is: its system, kind and numbering (IGS when subtype > 0) and the widths that follow.
struct Message {
  const SsrSystem* system;
  int kind;
  int subtype;
  int number() const { return subtype ? kIgsSsr : kind == kPhaseBias ? system->phase_bias : system->rtcm_base + kind; }
  bool has_orbit() const { return kind == kOrbit || kind == kOrbitClock; }
  bool has_clock() const { return kind == kClock || kind == kOrbitClock; }
  int datum_bits() const { return has_orbit() ? 1 : 0; }
  int phase_flag_bits() const { return kind == kPhaseBias ? 1 : 0; }
  int id_bits() const { return subtype ? kIgsIdBits : system->rtcm_id_bits; }
  int iode_bits() const { return !has_orbit() ? 0 : subtype ? kIgsIodeBits : system->iode_bits; }
  int iodcrc_bits() const { return has_orbit() && !subtype ? system->iodcrc_bits : 0; }
  int deviation_bits() const { return subtype ? 0 : kRtcmDeviationBits; }
  int satellite_id(int prn) const { return prn - (subtype ? system->igs_id_offset : system->rtcm_id_offset); }
};

// Headers (RTCM 10403.3 SSR and IGS SSR v1.00); a width of 0 leaves the field out of the message's layout.
#define LUMO_SSR_RTCM_HEAD_FIELDS(X)                     \
  X(U16, number, 12, U, 1, ALWAYS)                       \
  X(U32, epoch, m.system->epoch_bits, U, 1, ALWAYS)      \
  X(U8, interval, 4, U, 1, ALWAYS)                       \
  X(U8, sync, 1, U, 1, ALWAYS)                           \
  X(U8, datum, m.datum_bits(), U, 1, ALWAYS)             \
  X(U8, iod, 4, U, 1, ALWAYS)                            \
  X(U16, provider, 16, U, 1, ALWAYS)                     \
  X(U8, solution, 4, U, 1, ALWAYS)                       \
  X(U8, dispersive, m.phase_flag_bits(), U, 1, ALWAYS)   \
  X(U8, melbourne_wuebbena, m.phase_flag_bits(), U, 1, ALWAYS) \
  X(U8, nsat, m.system->nsat_bits, U, 1, ALWAYS)
#define LUMO_SSR_IGS_HEAD_FIELDS(X)                      \
  X(U16, number, 12, U, 1, ALWAYS)                       \
  X(U8, version, 3, U, 1, ALWAYS)                        \
  X(U8, subtype, 8, U, 1, ALWAYS)                        \
  X(U32, epoch, kIgsEpochBits, U, 1, ALWAYS)             \
  X(U8, interval, 4, U, 1, ALWAYS)                       \
  X(U8, sync, 1, U, 1, ALWAYS)                           \
  X(U8, iod, 4, U, 1, ALWAYS)                            \
  X(U16, provider, 16, U, 1, ALWAYS)                     \
  X(U8, solution, 4, U, 1, ALWAYS)                       \
  X(U8, datum, m.datum_bits(), U, 1, ALWAYS)             \
  X(U8, phase_flags, 2 * m.phase_flag_bits(), U, 1, ALWAYS) \
  X(U8, nsat, kIgsNsatBits, U, 1, ALWAYS)

// Satellite blocks: the id, then the fields of the message's corrections.
#define LUMO_SSR_ID_FIELDS(X) X(U8, id, m.id_bits(), U, 1, ALWAYS)
#define LUMO_SSR_ORBIT_FIELDS(X)                         \
  X(U16, iode, m.iode_bits(), U, 1, ALWAYS)              \
  X(U32, iodcrc, m.iodcrc_bits(), U, 1, ALWAYS)          \
  X(I32, radial, 22, S, 0.0001, ALWAYS)                  \
  X(I32, along, 20, S, 0.0004, ALWAYS)                   \
  X(I32, cross, 20, S, 0.0004, ALWAYS)                   \
  X(I32, radial_rate, 21, S, 0.000001, ALWAYS)           \
  X(I32, along_rate, 19, S, 0.000004, ALWAYS)            \
  X(I32, cross_rate, 19, S, 0.000004, ALWAYS)
#define LUMO_SSR_CLOCK_FIELDS(X)                         \
  X(I32, c0, 22, S, 0.0001, ALWAYS)                      \
  X(I32, c1, 21, S, 0.000001, ALWAYS)                    \
  X(I32, c2, 27, S, 0.00000002, ALWAYS)
#define LUMO_SSR_URA_FIELDS(X) X(U8, ura, 6, U, 1, ALWAYS)
#define LUMO_SSR_HIGH_RATE_CLOCK_FIELDS(X) X(I32, high_rate_clock, 22, S, 0.0001, ALWAYS)
#define LUMO_SSR_CODE_BIAS_HEAD_FIELDS(X) X(U8, count, 5, U, 1, ALWAYS)
#define LUMO_SSR_CODE_BIAS_FIELDS(X)                     \
  X(U8, signal, 5, U, 1, ALWAYS)                         \
  X(I16, code_bias, 14, S, 0.01, ALWAYS)
#define LUMO_SSR_PHASE_BIAS_HEAD_FIELDS(X)               \
  X(U8, count, 5, U, 1, ALWAYS)                          \
  X(U16, yaw, 9, U, 180.0 / 256.0, ALWAYS)               \
  X(I8, yaw_rate, 8, S, 180.0 / 8192.0, ALWAYS)
#define LUMO_SSR_PHASE_BIAS_FIELDS(X)                    \
  X(U8, signal, 5, U, 1, ALWAYS)                         \
  X(U8, integer, 1, U, 1, ALWAYS)                        \
  X(U8, wide_lane, 2, U, 1, ALWAYS)                      \
  X(U8, discontinuity, 4, U, 1, ALWAYS)                  \
  X(I32, phase_bias, 20, S, 0.0001, ALWAYS)              \
  X(I32, deviation, m.deviation_bits(), S, 0.0001, ALWAYS)

struct SsrHead {
  LUMO_SSR_RTCM_HEAD_FIELDS(LUMO_ENCODE_MEMBER)
  double version = kIgsVersion, subtype = 0.0, phase_flags = 0.0;
};
struct SsrBlock {
  LUMO_SSR_ID_FIELDS(LUMO_ENCODE_MEMBER)
  LUMO_SSR_ORBIT_FIELDS(LUMO_ENCODE_MEMBER)
  LUMO_SSR_CLOCK_FIELDS(LUMO_ENCODE_MEMBER)
  LUMO_SSR_URA_FIELDS(LUMO_ENCODE_MEMBER)
  LUMO_SSR_HIGH_RATE_CLOCK_FIELDS(LUMO_ENCODE_MEMBER)
  double count = 0.0, yaw = 0.0, yaw_rate = 0.0;
};
struct Bias {
  double signal = 0.0, code_bias = 0.0, integer = 0.0, wide_lane = 0.0, discontinuity = 0.0, phase_bias = 0.0,
         deviation = 0.0;
};

void write_head(Writer& writer, const Message& m, const LUMO_RTCM_S* rtcm, const LUMO_SSR_S* last, int nsat,
                int sync) {
  const int k = kKindIndex[m.kind];
  SsrHead value;
  value.number = m.number();
  value.subtype = m.subtype;
  const bool glonass_day = !m.subtype && m.system->sys == LUMO_SYS_GLO;
  const double seconds = glonass_day ? glonass_seconds_of_week(rtcm->time) : LUMO_time2gpst(rtcm->time, nullptr);
  value.epoch = static_cast<double>(near(seconds) % static_cast<int64_t>(glonass_day ? kDaySeconds : kWeekSeconds));
  value.interval = update_interval_code(last ? last->udi[k] : 0.0);
  value.sync = sync;
  value.datum = last ? last->refd : 0;
  value.iod = last ? last->iod[k] : 0;
  value.nsat = nsat;
  if (m.subtype) {
    LUMO_SSR_IGS_HEAD_FIELDS(LUMO_ENCODE_ROW)
  } else {
    LUMO_SSR_RTCM_HEAD_FIELDS(LUMO_ENCODE_ROW)
  }
}

// The biases of the system's ids whose code has a non-zero value in `biases` (by code - 1), ascending.
template <typename Value>
int biases_of(const SignalCodes& codes, const Value* biases, Bias* out, bool phase,
              const LUMO_SSR_S& ssr) {
  int n = 0;
  for (int id = 0; id < kSignals; ++id) {
    const uint8_t code = codes[id];
    if (!code || biases[code - 1] == 0) continue;
    out[n].signal = id;
    (phase ? out[n].phase_bias : out[n].code_bias) = biases[code - 1];
    if (phase) out[n].deviation = ssr.stdpb[code - 1];
    ++n;
  }
  return n;
}

void write_bias(Writer& writer, const Message& m, const Bias& value, bool phase) {
  if (phase) {
    LUMO_SSR_PHASE_BIAS_FIELDS(LUMO_ENCODE_ROW)
  } else {
    LUMO_SSR_CODE_BIAS_FIELDS(LUMO_ENCODE_ROW)
  }
}

void write_block(Writer& writer, const Message& m, const SignalCodes& codes, int prn,
                 const LUMO_SSR_S& ssr) {
  SsrBlock value;
  value.id = m.satellite_id(prn);
  value.iode = ssr.iode;
  value.iodcrc = ssr.iodcrc;
  value.radial = ssr.deph[0], value.along = ssr.deph[1], value.cross = ssr.deph[2];
  value.radial_rate = ssr.ddeph[0], value.along_rate = ssr.ddeph[1], value.cross_rate = ssr.ddeph[2];
  value.c0 = ssr.dclk[0], value.c1 = ssr.dclk[1], value.c2 = ssr.dclk[2];
  value.ura = ssr.ura;
  value.high_rate_clock = ssr.hrclk;
  value.yaw = ssr.yaw_ang;
  value.yaw_rate = ssr.yaw_rate;
  LUMO_SSR_ID_FIELDS(LUMO_ENCODE_ROW)
  if (m.has_orbit()) {
    LUMO_SSR_ORBIT_FIELDS(LUMO_ENCODE_ROW)
  }
  if (m.has_clock()) {
    LUMO_SSR_CLOCK_FIELDS(LUMO_ENCODE_ROW)
  }
  if (m.kind == kUra) {
    LUMO_SSR_URA_FIELDS(LUMO_ENCODE_ROW)
  }
  if (m.kind == kHighRateClock) {
    LUMO_SSR_HIGH_RATE_CLOCK_FIELDS(LUMO_ENCODE_ROW)
  }
  if (m.kind != kCodeBias && m.kind != kPhaseBias) return;
  Bias biases[kSignals];
  const bool phase = m.kind == kPhaseBias;
  const int count = phase ? biases_of(codes, ssr.pbias, biases, true, ssr) : biases_of(codes, ssr.cbias, biases, false, ssr);
  value.count = count;
  if (phase) {
    LUMO_SSR_PHASE_BIAS_HEAD_FIELDS(LUMO_ENCODE_ROW)
  } else {
    LUMO_SSR_CODE_BIAS_HEAD_FIELDS(LUMO_ENCODE_ROW)
  }
  for (int b = 0; b < count; ++b) write_bias(writer, m, biases[b], phase);
}

// The whole message into `writer`: the header, then a block per satellite of the system whose update flag is
// set, in ascending satellite number; interval, IOD and datum come from the last of them.
void write_message(Writer& writer, const Message& m, const LUMO_RTCM_S* rtcm, int sync) {
  const SignalCodes& codes = signal_codes(m.system->sys);
  int prns[LUMO_MAXSAT + 1];
  int sats[LUMO_MAXSAT];
  int nsat = 0;
  for (int sat = 1; sat <= LUMO_MAXSAT; ++sat) {
    if (satellite_system(sat, &prns[nsat]) == m.system->sys && rtcm->ssr[sat - 1].update) sats[nsat++] = sat;
  }
  write_head(writer, m, rtcm, nsat ? &rtcm->ssr[sats[nsat - 1] - 1] : nullptr, nsat, sync);
  for (int i = 0; i < nsat; ++i) write_block(writer, m, codes, prns[i], rtcm->ssr[sats[i] - 1]);
}

// The message a number (and, for 4076, a sub-type) names; system nullptr for none.
Message message_of(int type, int subtype) {
  for (const SsrSystem& s : kSsrNumbering) {
    if (type == kIgsSsr) {
      const int offset = subtype - s.igs_base;
      for (int kind = kOrbit; offset >= 0 && kind <= kPhaseBias; ++kind) {
        if (kIgsOffset[kind] == offset) return {&s, kind, subtype};
      }
    } else if (type > s.rtcm_base && type <= s.rtcm_base + kRtcmKinds) {
      return {&s, type - s.rtcm_base, 0};
    } else if (s.phase_bias && type == s.phase_bias) {
      return {&s, kPhaseBias, 0};
    }
  }
  return {nullptr, 0, 0};
}

}  // namespace

int encode_ssr(LUMO_RTCM_S* rtcm, int type, int subtype, int sync) {
  const Message m = message_of(type, type == kIgsSsr ? subtype : 0);
  if (!m.system) {
    if (type == kIgsSsr) LUMO_trace(2, "rtcm3 4076: unsupported message subtype=%d\n", subtype);
    return 0;
  }
  LUMO_trace(3, "encode_ssr%d: sys=%d subtype=%d sync=%d\n", m.kind, m.system->sys, m.subtype, sync);
  // Measured first, so a message longer than a frame leaves the buffer as it was.
  Writer measure(nullptr);
  write_message(measure, m, rtcm, sync);
  if (!measure.ok()) return 0;
  Writer writer(rtcm->buff);
  write_message(writer, m, rtcm, sync);
  rtcm->nbit = writer.position();
  return 1;
}

}  // namespace lumo::encoder

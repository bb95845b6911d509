// Legacy observation messages: GPS (and SBAS) 1001-1004 and GLONASS 1009-1012, with their lock times. Slot 0 of a
// record holds the L1 observation, slot 1 the L2 observation.
#include "rtcm3_encoder.hpp"

#include <cstring>
#include <initializer_list>

namespace lumo::encoder {
namespace {

// Header and satellite blocks (RTCM 10403.3); widths that differ between GPS and GLONASS come from `layout`.
#define LUMO_LEGACY_HEAD_FIELDS(X)                            \
  X(U16, staid, 12, U, 1, ALWAYS)                             \
  X(U32, epoch, layout.epoch_bits, U, 0.001, ALWAYS)          \
  X(U8, sync, 1, U, 1, ALWAYS)                                \
  X(U8, nsat, 5, U, 1, ALWAYS)                                \
  X(U8, smoothing, 1, U, 1, ALWAYS)                           \
  X(U8, smoothing_interval, 3, U, 1, ALWAYS)
#define LUMO_LEGACY_L1_FIELDS(X)                              \
  X(U8, id, 6, U, 1, ALWAYS)                                  \
  X(U8, code1, 1, U, 1, ALWAYS)                               \
  X(U8, channel, layout.channel_bits, U, 1, ALWAYS)           \
  X(U32, pr1, layout.pr1_bits, U, 0.02, ALWAYS)               \
  X(I32, ppr1, 20, S, 0.0005, ABSENT_IF(-524288))             \
  X(U8, lock1, 7, U, 1, ALWAYS)
#define LUMO_LEGACY_L1_EXTENDED_FIELDS(X)                     \
  X(U8, ambiguity, layout.ambiguity_bits, U, 1, ALWAYS)       \
  X(U8, cnr1, 8, U, 0.25, ALWAYS)
#define LUMO_LEGACY_L2_FIELDS(X)                              \
  X(U8, code2, 2, U, 1, ALWAYS)                               \
  X(I16, pr21, 14, S, 0.02, ABSENT_IF(-8192))                 \
  X(I32, ppr2, 20, S, 0.0005, ABSENT_IF(-524288))             \
  X(U8, lock2, 7, U, 1, ALWAYS)
#define LUMO_LEGACY_L2_EXTENDED_FIELDS(X) X(U8, cnr2, 8, U, 0.25, ALWAYS)

struct LegacyHead {
  LUMO_LEGACY_HEAD_FIELDS(LUMO_ENCODE_MEMBER)
};
struct LegacyBlock {
  LUMO_LEGACY_L1_FIELDS(LUMO_ENCODE_MEMBER)
  LUMO_LEGACY_L1_EXTENDED_FIELDS(LUMO_ENCODE_MEMBER)
  LUMO_LEGACY_L2_FIELDS(LUMO_ENCODE_MEMBER)
  LUMO_LEGACY_L2_EXTENDED_FIELDS(LUMO_ENCODE_MEMBER)
};

struct Layout {
  bool glonass;
  int epoch_bits, channel_bits, pr1_bits, ambiguity_bits;
  double ambiguity_unit;  // m: the pseudorange modulus of the L1 pseudorange field
};
constexpr Layout kGps = {false, 30, 0, 24, 8, 299792.458};
constexpr Layout kGlonass = {true, 27, 5, 25, 7, 599584.916};

constexpr int kMaxSatellites = 31;   // the 5-bit satellite count
constexpr int kFirstWideSbas = 144;  // SBAS PRN - 80 no longer fits the 6-bit id
constexpr int kSbasIdOffset = 80;
constexpr double kPhaseWindow = 1500.0;      // cycles: the phase is sent against the pseudorange within +-750
constexpr double kMaxCodeDifference = 163.82;  // m: the L2 - L1 pseudorange field's range
constexpr double kLegacySnrUnit = 0.001;           // dB-Hz
constexpr int kL1 = 0, kL2 = 1;

bool text_is(uint8_t code, const char* text) { return std::strcmp(LUMO_code2obs(code), text) == 0; }

bool any_of(uint8_t code, std::initializer_list<const char*> texts) {
  for (const char* t : texts) {
    if (text_is(code, t)) return true;
  }
  return false;
}

int l1_code_indicator(const Layout& layout, uint8_t code) {
  return layout.glonass ? text_is(code, "1P") : any_of(code, {"1P", "1W", "1Y", "1N"});
}

int l2_code_indicator(const Layout& layout, uint8_t code) {
  if (layout.glonass) return text_is(code, "2P");
  if (any_of(code, {"2P", "2Y"})) return 1;
  if (text_is(code, "2D")) return 2;
  if (any_of(code, {"2W", "2N"})) return 3;
  return 0;
}

// Lock time indicator of a lock time in whole seconds.
int lock_time_indicator(double t) {
  if (!(t >= 0.0)) return 0;
  if (t >= 937.0) return 127;
  const int s = static_cast<int>(t);
  if (s < 24) return s;
  if (s < 72) return (s + 24) / 2;
  if (s < 168) return (s + 120) / 4;
  if (s < 360) return (s + 408) / 8;
  if (s < 744) return (s + 1176) / 16;
  return (s + 3096) / 32;
}

// Restarts the lock-time reference of a slot when it is unset or the slot lost lock; the lock time in whole
// seconds.
double legacy_lock_time(LUMO_RTCM_S* rtcm, const LUMO_OBS_DATA_S& o, int slot) {
  LUMO_TIME_S& reference = rtcm->lltime[o.sat - 1][slot];
  if (reference.time == 0 || (o.LLI[slot] & 1)) reference = o.time;
  return std::trunc(LUMO_timediff(o.time, reference));
}

// The carrier phase (cycles) minus a range (cycles) within +-750 cycles; the remainder keeps the sign of
// L - r + 750.
double phase_minus_range(double phase, double range) {
  return std::fmod(phase - range + kPhaseWindow / 2.0, kPhaseWindow) - kPhaseWindow / 2.0;
}

// The satellite id, and for GLONASS the channel index, of a record the message takes; false otherwise.
bool qualifies(const LUMO_RTCM_S* rtcm, const Layout& layout, const LUMO_OBS_DATA_S& o, int* id, int* channel) {
  int prn = 0;
  const int sys = satellite_system(o.sat, &prn);
  if (layout.glonass) {
    *channel = sys == LUMO_SYS_GLO ? glonass_channel_index(rtcm, o.sat) : -1;
    *id = prn;
    return *channel >= 0;
  }
  *channel = 0;
  *id = sys == LUMO_SYS_SBS ? prn - kSbasIdOffset : prn;
  return sys == LUMO_SYS_GPS || (sys == LUMO_SYS_SBS && prn < kFirstWideSbas);
}

LegacyBlock block(LUMO_RTCM_S* rtcm, const Layout& layout, const LUMO_OBS_DATA_S& o, int id, int channel) {
  LegacyBlock b;
  const double p1 = o.P[kL1], p2 = o.P[kL2], l1 = o.L[kL1], l2 = o.L[kL2];
  const uint8_t code1 = o.code[kL1], code2 = o.code[kL2];
  const int fcn = channel - kGlonassChannelOffset;
  const int sys = layout.glonass ? LUMO_SYS_GLO : LUMO_SYS_GPS;
  static const uint8_t kCodeL1 = LUMO_obs2code("1C"), kCodeL2 = LUMO_obs2code("2C");
  const double lambda1 = kLightSpeed / LUMO_code2freq(sys, kCodeL1, fcn);
  const double lambda2 = kLightSpeed / LUMO_code2freq(sys, kCodeL2, fcn);

  b.id = id;
  b.code1 = l1_code_indicator(layout, code1);
  b.channel = channel;
  double p1_sent = 0.0;  // P1 as the fields give it back
  if (p1 != 0.0 && (layout.glonass || code1 != 0)) {
    const double ambiguity = std::floor(p1 / layout.ambiguity_unit);
    const int64_t steps = near((p1 - ambiguity * layout.ambiguity_unit) / 0.02);
    b.ambiguity = ambiguity;
    b.pr1 = static_cast<double>(steps) * 0.02;
    p1_sent = b.pr1 + ambiguity * layout.ambiguity_unit;
  }
  const bool l1_codes = p1 != 0.0 && code1 != 0;
  const bool l2_codes = l1_codes && code2 != 0;
  b.ppr1 = l1_codes && l1 != 0.0 ? phase_minus_range(l1, p1_sent / lambda1) * lambda1 : kAbsent;
  b.pr21 = l2_codes && p2 != 0.0 && std::fabs(p2 - p1_sent) <= kMaxCodeDifference ? p2 - p1_sent : kAbsent;
  b.ppr2 = l2_codes && l2 != 0.0 ? phase_minus_range(l2, p1_sent / lambda2) * lambda2 : kAbsent;
  b.lock1 = lock_time_indicator(legacy_lock_time(rtcm, o, kL1));
  b.lock2 = lock_time_indicator(legacy_lock_time(rtcm, o, kL2));
  b.cnr1 = o.SNR[kL1] * kLegacySnrUnit;
  b.code2 = l2_code_indicator(layout, code2);
  b.cnr2 = o.SNR[kL2] * kLegacySnrUnit;
  return b;
}

void write_head(Writer& writer, const LUMO_RTCM_S* rtcm, const Layout& layout, int type, int sync, int nsat) {
  writer.unsigned_bits(kMessageNumberBits, static_cast<uint64_t>(type));
  LegacyHead value;
  value.staid = rtcm->staid;
  value.epoch = layout.glonass ? std::fmod(glonass_seconds_of_week(rtcm->time), kDaySeconds)
                               : LUMO_time2gpst(rtcm->time, nullptr);
  value.sync = sync;
  value.nsat = nsat;
  LUMO_LEGACY_HEAD_FIELDS(LUMO_ENCODE_ROW)
}

void write_block(Writer& writer, const Layout& layout, const LegacyBlock& value, bool extended, bool dual) {
  LUMO_LEGACY_L1_FIELDS(LUMO_ENCODE_ROW)
  if (extended) {
    LUMO_LEGACY_L1_EXTENDED_FIELDS(LUMO_ENCODE_ROW)
  }
  if (dual) {
    LUMO_LEGACY_L2_FIELDS(LUMO_ENCODE_ROW)
    if (extended) {
      LUMO_LEGACY_L2_EXTENDED_FIELDS(LUMO_ENCODE_ROW)
    }
  }
}

}  // namespace

int encode_legacy_observations(LUMO_RTCM_S* rtcm, int type, int sync) {
  LUMO_trace(3, "encode_type%d: sync=%d\n", type, sync);
  const Layout& layout = type >= 1009 ? kGlonass : kGps;
  const int kind = type - (layout.glonass ? 1008 : 1000);  // 1 L1, 2 extended L1, 3 L1/L2, 4 extended L1/L2
  const LUMO_OBS_S& obs = rtcm->obs;
  const int records = obs.data ? obs.n : 0;

  // The satellites sent: the first 31 qualifying records, in record order.
  int sent[kMaxSatellites], ids[kMaxSatellites], channels[kMaxSatellites];
  int nsat = 0;
  for (int i = 0; i < records && nsat < kMaxSatellites; ++i) {
    if (qualifies(rtcm, layout, obs.data[i], &ids[nsat], &channels[nsat])) sent[nsat++] = i;
  }

  Writer writer(rtcm->buff);
  write_head(writer, rtcm, layout, type, sync, nsat);
  for (int k = 0; k < nsat; ++k) {
    const LegacyBlock b = block(rtcm, layout, obs.data[sent[k]], ids[k], channels[k]);
    write_block(writer, layout, b, kind == 2 || kind == 4, kind >= 3);
  }
  rtcm->nbit = writer.position();
  return writer.ok() ? 1 : 0;
}

}  // namespace lumo::encoder

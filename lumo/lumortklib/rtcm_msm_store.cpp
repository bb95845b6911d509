// One MSM's observations into the decoder's epoch: signal slots, pseudorange, carrier phase, Doppler, signal
// strength and loss of lock, and the system's MSM signal list.
#include "lumo_rtk.h"

#include "bits.hpp"
#include "rtkcore/geometry.hpp"
#include "rtkcore/signal_tables.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kValid = -1e12;  // values at or below mark "no data" (-1e16)
constexpr int kFrequencies = 3;   // slots 0-2 by frequency index, 3-5 for the others
constexpr int kSlots = 6;
constexpr int kMaxSignals = 32;
constexpr int kStoreMsmKinds = 10;
constexpr int kFirstExtendedLock = 6;  // MSM6 and MSM7 carry the 10-bit lock time indicator
constexpr int kMaxGlonassExtended = 13;  // extended satellite information 0-13 is the channel + 7
constexpr int kGlonassChannelOffset = 7;
constexpr int kQzssPrnOffset = 192;
constexpr int kSbasPrnOffset = 119;
constexpr double kStoredSnrScale = 1000.0;  // 0.001 dB-Hz
constexpr int kMaxStoredLock = 65535;
constexpr int kMessageNumberBit = 24;
constexpr int kMessageNumberBits = 12;
constexpr size_t kLongestEntry = 4;  // "(32)"; code entries such as "L1C" are shorter

// Minimum lock time (ms) of a lock time indicator: the 4-bit DF402 of MSM1-5, the 10-bit DF407 of MSM6-7.
long lock_time_ms(int indicator, bool extended) {
  constexpr int kLinearDf407 = 64;    // DF407 0-63 count milliseconds
  constexpr int kLastDf407 = 704;     // 67108864 ms; larger values are reserved
  constexpr int kDf402Shift = 4;      // DF402 i > 0: 2^(i + 4) ms
  constexpr int kDf407Band = 32;      // DF407 above 63: bands of 32 values, band k: 2^k (i - 32 k) ms
  if (indicator <= 0) return 0;
  if (!extended) return 1L << (std::min(indicator, 15) + kDf402Shift);
  if (indicator < kLinearDf407) return indicator;
  const int i = std::min(indicator, kLastDf407);
  const int k = i / kDf407Band - 1;
  return static_cast<long>(i - kDf407Band * k) << k;
}

// Slots of the message's signals: the first three frequencies by their index, the signal of the highest code
// priority keeping its frequency's slot (the first on equal priority); the others in slots 3-5 in signal order;
// -1 when a signal has no code, no frequency or no slot left.
void assign_slots(int sys, const uint8_t* codes, int nsig, const char* opt, int* slots) {
  int index[kMaxSignals];
  int priority[kMaxSignals];
  for (int j = 0; j < nsig; ++j) {
    index[j] = codes[j] ? LUMO_code2idx(sys, codes[j]) : -1;
    priority[j] = codes[j] ? LUMO_getcodepri(sys, codes[j], opt) : 0;
  }
  int extended = kFrequencies;
  for (int j = 0; j < nsig; ++j) {
    slots[j] = -1;
    if (index[j] < 0) continue;
    bool best = index[j] < kFrequencies;
    for (int k = 0; k < nsig && best; ++k) {
      if (k == j || index[k] != index[j]) continue;
      if (priority[k] > priority[j] || (priority[k] == priority[j] && k < j)) best = false;
    }
    if (best) {
      slots[j] = index[j];
    } else if (extended < kSlots) {
      slots[j] = extended++;
    }
  }
}

constexpr bool same_text(const char* a, const char* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// The MSM signal tables as observation codes, 0 where a table holds none of the 68 codes.
using MsmCodes = std::array<std::array<uint8_t, rtkcore::kMsmSignals>, rtkcore::kSignalSystems>;
constexpr MsmCodes msm_codes() {
  MsmCodes codes{};
  for (int row = 0; row < rtkcore::kSignalSystems; ++row) {
    for (int id = 0; id < rtkcore::kMsmSignals; ++id) {
      const char* text = rtkcore::kMsmTables[row][id];
      for (int code = 1; code <= rtkcore::kMaxCode && text[0]; ++code) {
        if (same_text(rtkcore::kObsCodes[code], text)) codes[row][id] = static_cast<uint8_t>(code);
      }
    }
  }
  return codes;
}
constexpr MsmCodes kMsmCodes = msm_codes();

// The code of an MSM signal id (1-32) of the system's row.
uint8_t signal_code(int row, int id) {
  return row < 0 || id < 1 || id > rtkcore::kMsmSignals ? 0 : kMsmCodes[row][id - 1];
}

// The system's signal list: rewritten, or continued when the frame repeats the previous frame's message number.
// Whole entries only: an entry goes in while the longest one would still fit, so a full list keeps a prefix of
// the entries and never skips one for a shorter one behind it.
void update_signal_list(LUMO_RTCM_S* rtcm, int list, int msg, const LUMO_MSM_H_S* h, const uint8_t* codes) {
  if (list < 0) return;
  char* text = rtcm->msmtype[list];
  const size_t capacity = sizeof(rtcm->msmtype[list]);
  size_t used = msg == rtcm->prev_msgno ? std::strlen(text) : 0;
  text[used] = '\0';
  for (int j = 0; j < h->nsig; ++j) {
    char entry[16];
    if (codes[j]) {
      std::snprintf(entry, sizeof(entry), "L%s", LUMO_code2obs(codes[j]));
    } else {
      std::snprintf(entry, sizeof(entry), "(%d)", h->sigs[j]);
    }
    const size_t separator = used > 0 ? 1 : 0;
    const size_t length = std::strlen(entry);
    if (used + separator + kLongestEntry >= capacity) break;
    if (separator) text[used++] = ',';
    std::memcpy(text + used, entry, length + 1);
    used += length;
  }
}

// The satellite's record in the epoch, appended when new; -1 when the epoch is full.
int observation_index(LUMO_OBS_S& obs, LUMO_TIME_S time, int sat) {
  for (int i = 0; i < obs.n; ++i) {
    if (obs.data[i].sat == sat) return i;
  }
  if (!obs.data || obs.n >= obs.nmax) return -1;
  LUMO_OBS_DATA_S& o = obs.data[obs.n];
  std::memset(&o, 0, sizeof(o));
  o.time = time;
  o.sat = static_cast<uint8_t>(sat);
  return obs.n++;
}

// Loss of lock of one satellite's slot: the lock time went down, or the slot had no lock time before.
bool lock_lost(LUMO_RTCM_S* rtcm, int sat, int slot, long lock_ms) {
  uint16_t& previous = rtcm->lock[sat - 1][slot];
  const bool lost = previous == 0 || lock_ms < previous;
  previous = static_cast<uint16_t>(std::clamp<long>(lock_ms, 1, kMaxStoredLock));
  return lost;
}

int msm_prn(int sys, int id) {
  if (sys == LUMO_SYS_QZS) return id + kQzssPrnOffset;
  if (sys == LUMO_SYS_SBS) return id + kSbasPrnOffset;
  return id;
}

}  // namespace

extern "C" {

LUMO_EXPORT void LUMO_store_msm_obs(LUMO_RTCM_S* rtcm, int sys, const LUMO_MSM_H_S* h, const double* r,
                                    const double* pr, const double* cp, const double* rr, const double* rrf,
                                    const double* cnr, const int* lock, const int* ex, const int* half) {
  if (!rtcm || !h || !r || !pr || !cp || !cnr || !lock || !half) return;
  const int msg = static_cast<int>(lumo::bits::read_bits(rtcm->buff, kMessageNumberBit, kMessageNumberBits));
  const bool extended_lock = msg % kStoreMsmKinds >= kFirstExtendedLock;
  const int nsig = std::min<int>(h->nsig, kMaxSignals);
  const int nsat = std::min<int>(h->nsat, LUMO_MSM_MAXSAT);
  // The signal lists and the MSM tables share the systems' order.
  const int row = rtkcore::signal_system_row(sys);
  uint8_t codes[kMaxSignals];
  for (int j = 0; j < nsig; ++j) codes[j] = signal_code(row, h->sigs[j]);
  update_signal_list(rtcm, row, msg, h, codes);
  int slots[kMaxSignals];
  assign_slots(sys, codes, nsig, rtcm->opt, slots);

  if (rtcm->obsflag || (rtcm->obs.n > 0 && LUMO_timediff(rtcm->obs.data[0].time, rtcm->time) != 0.0)) {
    rtcm->obs.n = 0;
    rtcm->obsflag = 0;
  }
  int cell = 0;
  for (int i = 0; i < nsat; ++i) {
    const int sat = LUMO_satno(sys, msm_prn(sys, h->sats[i]));
    const int index = sat ? observation_index(rtcm->obs, rtcm->time, sat) : -1;
    const bool channel = sys == LUMO_SYS_GLO && ex && ex[i] <= kMaxGlonassExtended;
    for (int j = 0; j < nsig; ++j) {
      if (i * nsig + j >= LUMO_MSM_MAXCELL || !h->cellmask[i * nsig + j]) continue;
      const int k = cell++;
      if (index < 0 || slots[j] < 0) continue;
      LUMO_OBS_DATA_S& o = rtcm->obs.data[index];
      const int s = slots[j];
      const double freq = channel ? LUMO_code2freq(sys, codes[j], ex[i] - kGlonassChannelOffset)
                                  : LUMO_sat2freq(sat, codes[j], &rtcm->nav);
      const double wavelength = freq > 0.0 ? rtkcore::kLightSpeed / freq : 0.0;
      o.code[s] = codes[j];
      o.P[s] = r[i] != 0.0 && pr[k] > kValid ? r[i] + pr[k] : 0.0;
      o.L[s] = r[i] != 0.0 && cp[k] > kValid && wavelength > 0.0 ? (r[i] + cp[k]) / wavelength : 0.0;
      o.D[s] = rr && rrf && rrf[k] > kValid && wavelength > 0.0 ? static_cast<float>(-(rr[i] + rrf[k]) / wavelength)
                                                                 : 0.0f;
      o.LLI[s] = 0;
      if (o.L[s] != 0.0) {
        o.LLI[s] = static_cast<uint8_t>((lock_lost(rtcm, sat, s, lock_time_ms(lock[k], extended_lock)) ? 1 : 0) |
                                        (half[k] ? 2 : 0));
      }
      o.SNR[s] = static_cast<uint16_t>(std::clamp(cnr[k] * kStoredSnrScale + 0.5, 0.0, double{UINT16_MAX}));
    }
  }
}

}  // extern "C"

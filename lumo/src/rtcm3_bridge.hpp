// The steps that write RTCM 3 messages into the positioning base's decoder state, shared by the bridge for
// parsed records (LUMO_RTCM3_UpdateRTKLIB) and the base's own byte-wise decoder (LUMO_input_rtcm3), so both
// leave the same state for the same frames.
#pragma once

#include "lumo_rtcm3_msm.h"
#include "lumo_rtk_decoder.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace lumo::rtcm3 {

constexpr double kLightMillisecond = 299792.458;  // m
constexpr double kNoObservable = -1e16;
constexpr int kNoExtendedInfo = 15;

// Puts a frame into the decoder's frame buffer and sets the frame length (lengths beyond the buffer give 0).
void take_frame(LUMO_RTCM_S* rtcm, const uint8_t* frame, int length);
// Before a frame's message (the frame is in rtcm->buff): the description header and the "-RT_INP" clock.
void begin_message(LUMO_RTCM_S* rtcm, uint32_t msg, int frame_length);
// After it: the message counter (results 0 and above) and the number of the frame decoded last. Returns result.
int finish_message(LUMO_RTCM_S* rtcm, uint32_t msg, int result);
// The message of a record parsed by the RTCM 3 parsers, by its number; 0 for numbers not handled here.
int update_message(const LUMO_RTCM3_MSG_Base_T* record, LUMO_RTCM_S* rtcm);
// Appends printf-style text to the description while the output-text switch is set.
[[gnu::format(printf, 2, 3)]] void describe(LUMO_RTCM_S* rtcm, const char* format, ...);

// The header of an MSM in the parsers' field form, as plain values.
struct MsmHeaderValues {
  uint32_t staid;
  uint32_t epoch;
  int sync;
  uint8_t time_s, clk_str, clk_ext, smooth, tint_s;
  const uint8_t* sat_id;
  const uint8_t* sig_id;
  const uint8_t* cell_mask;
  int sat_num;
  int sig_num;
};

template <typename Header>
MsmHeaderValues header_values(const Header& h) {
  return {h.staid.value, h.epo_t.value, h.sync.value, h.time_s.value, h.clk_str.value, h.clk_ext.value,
          h.smooth.value, h.tint_s.value, h.sat_id, h.sig_id, h.cell_mask, h.sat_num, h.sig_num};
}

// The header into the decoder's form, setting the decoder time from the epoch; the number of set cells, or -1
// when the station is rejected or the satellites times the signals exceed 64.
int msm_head(LUMO_RTCM_S* rtcm, int sys, const MsmHeaderValues& header, LUMO_MSM_H_S* h);

// Per satellite and per cell values of one MSM in the form the MSM store takes (ranges in m, rates in m/s).
struct MsmObservables {
  double r[LUMO_RTCM3_MSM_MAX_SATS];
  double rr[LUMO_RTCM3_MSM_MAX_SATS];
  int ex[LUMO_RTCM3_MSM_MAX_SATS];
  double pr[LUMO_RTCM3_MSM_MAX_CELLS];
  double cp[LUMO_RTCM3_MSM_MAX_CELLS];
  double rrf[LUMO_RTCM3_MSM_MAX_CELLS];
  double cnr[LUMO_RTCM3_MSM_MAX_CELLS];
  int lock[LUMO_RTCM3_MSM_MAX_CELLS];
  int half[LUMO_RTCM3_MSM_MAX_CELLS];
  MsmObservables();
};

#define LUMO_RTCM3_MEMBER_TRAIT(member)                                                          \
  template <typename T, typename = void>                                                         \
  struct has_##member : std::false_type {};                                                      \
  template <typename T>                                                                          \
  struct has_##member<T, std::void_t<decltype(std::declval<T>().member)>> : std::true_type {};
LUMO_RTCM3_MEMBER_TRAIT(rng)
LUMO_RTCM3_MEMBER_TRAIT(ex)
LUMO_RTCM3_MEMBER_TRAIT(rate)
LUMO_RTCM3_MEMBER_TRAIT(pse)
LUMO_RTCM3_MEMBER_TRAIT(pha)
LUMO_RTCM3_MEMBER_TRAIT(lock)
LUMO_RTCM3_MEMBER_TRAIT(half)
LUMO_RTCM3_MEMBER_TRAIT(cnr)
LUMO_RTCM3_MEMBER_TRAIT(rrf)
#undef LUMO_RTCM3_MEMBER_TRAIT

// One satellite's record of any MSM: the rough range (whole ms and the part below a ms; MSM1-3 give only the
// part below a ms), the extended information and the rough rate where the message has them.
template <typename Sat>
void take_satellite(const Sat& s, int i, MsmObservables& o) {
  if constexpr (has_rng<Sat>::value) {
    o.r[i] = s.rng.present ? s.rng.value * kLightMillisecond : 0.0;
    if (o.r[i] != 0.0) o.r[i] += s.rng_m.value * kLightMillisecond;
  } else {
    o.r[i] = s.rng_m.value * kLightMillisecond;
  }
  if constexpr (has_ex<Sat>::value) {
    if (s.ex.present) o.ex[i] = s.ex.value;
  }
  if constexpr (has_rate<Sat>::value) {
    if (s.rate.present) o.rr[i] = s.rate.value;
  }
}

// One cell's record of any MSM.
template <typename Cell>
void take_cell(const Cell& c, int k, MsmObservables& o) {
  if constexpr (has_pse<Cell>::value) {
    if (c.pse.present) o.pr[k] = c.pse.value * kLightMillisecond;
  }
  if constexpr (has_pha<Cell>::value) {
    if (c.pha.present) o.cp[k] = c.pha.value * kLightMillisecond;
  }
  if constexpr (has_lock<Cell>::value) o.lock[k] = static_cast<int>(c.lock.value);
  if constexpr (has_half<Cell>::value) o.half[k] = c.half.value;
  if constexpr (has_cnr<Cell>::value) o.cnr[k] = c.cnr.value;
  if constexpr (has_rrf<Cell>::value) {
    if (c.rrf.present) o.rrf[k] = c.rrf.value;
  }
}

// Stores one MSM (header, satellite records, cell records in cell order) into the decoder's observations and
// returns 1 when it completes an epoch (multiple message bit 0), 0 when more messages follow, -1 when rejected.
template <typename Header, typename Sat, typename Cell>
int update_msm(LUMO_RTCM_S* rtcm, uint32_t msg, const Header& header, const Sat* const* sats, int sat_count,
               const Cell* const* cells, int cell_count) {
  const int sys = static_cast<int>(LUMO_GetRTCMMSMSYS(msg));
  const MsmHeaderValues values = header_values(header);
  LUMO_MSM_H_S h;
  if (msm_head(rtcm, sys, values, &h) < 0) return -1;
  MsmObservables o;
  for (int i = 0; i < sat_count && i < LUMO_RTCM3_MSM_MAX_SATS; ++i) take_satellite(*sats[i], i, o);
  for (int k = 0; k < cell_count && k < LUMO_RTCM3_MSM_MAX_CELLS; ++k) take_cell(*cells[k], k, o);
  constexpr bool kRates = has_rate<Sat>::value;
  constexpr bool kExtended = has_ex<Sat>::value;
  LUMO_store_msm_obs(rtcm, sys, &h, o.r, o.pr, o.cp, kRates ? o.rr : nullptr, kRates ? o.rrf : nullptr, o.cnr,
                     o.lock, kExtended ? o.ex : nullptr, o.half);
  rtcm->obsflag = values.sync == 0;
  return values.sync == 0 ? 1 : 0;
}

}  // namespace lumo::rtcm3

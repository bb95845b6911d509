// Test helper for the encoder's tests: observation records at a fixed epoch, and fields read back from the
// frame in a record's buffer by bit position.
#pragma once

#include "lumo_rtk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rtcm3_encoder_test {

constexpr double kLightSpeed = 299792458.0;
inline const LUMO_TIME_S kEpoch = LUMO_gpst2time(2300, 345600.0);  // GPS week 2300, Thursday 00:00

// A field of the frame: bit position from the preamble, width, expected value (two's complement when signed).
struct Field {
  int bit;
  int width;
  int64_t value;
  bool is_signed = false;
};

inline int64_t field_at(const uint8_t* frame, const Field& f) {
  int64_t raw = 0;
  LUMO_Get_Bit_Scaled(&raw, f.width, f.is_signed ? LUMO_BITS_TWOS_COMPLEMENT : LUMO_BITS_UNSIGNED, 1.0, frame,
                      f.bit, LUMO_TYPE_DOUBLE);
  return raw;
}

inline void expect_fields(const LUMO_RTCM_S* r, const std::vector<Field>& fields, const std::string& legend) {
  for (const Field& f : fields) EXPECT_EQ(field_at(r->buff, f), f.value) << legend << ", bit " << f.bit;
}

// Appends an observation record of satellite `sat` at the record's time.
inline LUMO_OBS_DATA_S& add_observation(LUMO_RTCM_S* r, int sat) {
  LUMO_OBS_DATA_S& o = r->obs.data[r->obs.n++];
  o = LUMO_OBS_DATA_S{};
  o.time = r->time;
  o.sat = static_cast<uint8_t>(sat);
  return o;
}

inline void set_slot(LUMO_OBS_DATA_S& o, int slot, const char* code, double P, double L = 0.0, float D = 0.0f,
                     uint16_t snr = 0, uint8_t lli = 0) {
  o.code[slot] = LUMO_obs2code(code);
  o.P[slot] = P;
  o.L[slot] = L;
  o.D[slot] = D;
  o.SNR[slot] = snr;
  o.LLI[slot] = lli;
}

// Moves the message time and every record's time by `seconds`.
inline void move_epoch(LUMO_RTCM_S* r, double seconds) {
  r->time = LUMO_timeadd(r->time, seconds);
  for (int i = 0; i < r->obs.n; ++i) r->obs.data[i].time = r->time;
}

}  // namespace rtcm3_encoder_test

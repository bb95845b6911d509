// Test helper: a decoder state on the heap, initialised and released, and the computer clock pinned to a date
// for as long as a test needs it.
#pragma once

#include "lumo_rtk.h"
#include "reference_values.hpp"

#include <cstdlib>
#include <cstring>

namespace rtcm3_test {

class Decoder {
 public:
  explicit Decoder(const char* options = "") : rtcm_(static_cast<LUMO_RTCM_S*>(std::calloc(1, sizeof(LUMO_RTCM_S)))) {
    LUMO_init_rtcm(rtcm_);
    std::strncpy(rtcm_->opt, options, sizeof(rtcm_->opt) - 1);
  }
  ~Decoder() {
    LUMO_free_rtcm(rtcm_);
    std::free(rtcm_);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  LUMO_RTCM_S* operator->() const { return rtcm_; }
  LUMO_RTCM_S* get() const { return rtcm_; }

 private:
  LUMO_RTCM_S* rtcm_;
};

using reference::utc;

// The computer clock reads this UTC date (plus the time the test runs) until the object goes.
class PinnedClock {
 public:
  explicit PinnedClock(LUMO_TIME_S t) { LUMO_timeset(t); }
  ~PinnedClock() { LUMO_timereset(); }
  PinnedClock(const PinnedClock&) = delete;
  PinnedClock& operator=(const PinnedClock&) = delete;
};

}  // namespace rtcm3_test

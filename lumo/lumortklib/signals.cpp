// lumo's observation codes, frequencies, priorities, MSM signal positions and SNR mask: the core's tables.
#include "lumo_rtk_signals.h"
#include "rtkcore/signals.hpp"

static_assert(LUMO_MAXCODE == rtkcore::kMaxCode, "one code table");
static_assert(LUMO_MSM_SIGNALS == rtkcore::kMsmSignals && LUMO_MSM_SYSTEMS == rtkcore::kSignalSystems,
              "one MSM table per decoder signal list");
static_assert(LUMO_NFREQ == rtkcore::kSnrMaskSlots && LUMO_SNR_MASK_POINTS == rtkcore::kSnrMaskPoints,
              "the mask record has the core's shape");

extern "C" {

const char* LUMO_code2obs(uint8_t code) { return rtkcore::code2obs(code); }

uint8_t LUMO_obs2code(const char* obs) { return obs ? rtkcore::obs2code(obs) : 0; }

int LUMO_code2idx(int sys, uint8_t code) { return rtkcore::code2idx(sys, code); }

double LUMO_code2freq(int sys, uint8_t code, int fcn) { return rtkcore::code2freq(sys, code, fcn); }

int LUMO_code2sig(int sys, int code) { return rtkcore::code2sig(sys, code); }

int LUMO_getcodepri(int sys, uint8_t code, const char* opt) {
  return rtkcore::getcodepri(sys, code, opt, rtkcore::kCodePriorities);
}

int LUMO_testsnr(int base, int idx, double el, double snr, const LUMO_SNRMASK_S* mask) {
  return mask ? rtkcore::testsnr(base, idx, el, snr, mask->enable, mask->mask) : 0;
}

}  // extern "C"

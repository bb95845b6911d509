// Observation codes, frequencies and the SNR mask from the core's tables; code priorities from the toolkit's
// writable copy of them.
#include "qc_signals.h"

#include "rtkcore/signals.hpp"

#include <cstring>

namespace {

constexpr size_t kMaxPriorityText = rtkcore::kPriorityTextSize - 1;

rtkcore::CodePriorities codePriorities;

const bool g_priorities_filled = [] {
  std::memcpy(codePriorities, rtkcore::kCodePriorities, sizeof codePriorities);
  return true;
}();

static_assert(kQcFreqSlots == rtkcore::kSnrMaskSlots && kQcSnrMaskPoints == rtkcore::kSnrMaskPoints,
              "the mask record has the core's shape");

}  // namespace

extern "C" {

const char* code2obs(unsigned char code) { return rtkcore::code2obs(code); }

unsigned char obs2code(const char* obs) { return obs ? rtkcore::obs2code(obs) : 0; }

double code2freq(int sys, unsigned char code, int fcn) { return rtkcore::code2freq(sys, code, fcn); }

int code2idx(int sys, unsigned char code) { return rtkcore::code2idx(sys, code); }

int getcodepri(int sys, unsigned char code, const char* opt) {
  return rtkcore::getcodepri(sys, code, opt, codePriorities);
}

void setcodepri(int sys, int idx, const char* pri) {
  if (!pri || idx < 0 || idx >= rtkcore::kPriorityIndices) return;
  for (int row = 0; row < rtkcore::kSignalSystems; ++row) {
    if (!(sys & rtkcore::kSignalSystemBits[row])) continue;
    char* entry = codePriorities[row][idx];
    std::strncpy(entry, pri, kMaxPriorityText);
    entry[kMaxPriorityText] = '\0';
  }
}

int testsnr(int base, int idx, double el, double snr, const snrmask* mask) {
  return mask ? rtkcore::testsnr(base, idx, el, snr, mask->enable, mask->mask) : 0;
}

}  // extern "C"

// The toolkit's satellite numbering: 182 satellites of six systems over the core's numbering routines.
#include "qc_signals.h"

#include "rtkcore/numbering.hpp"
#include "rtkcore/signals.hpp"

namespace {

using rtkcore::NumberedSystem;

constexpr int kQzssIdOffset = 192;  // J01 is PRN 193

// Systems in satellite-number order: {bit, letter, PRNs, first number, id offset, bare PRN ids, PRN-only ids}.
constexpr NumberedSystem kSystems[] = {
    {rtkcore::kSysGps, 'G', 1, 32, 1, 0, true, false},
    {rtkcore::kSysGlo, 'R', 1, 27, 33, 0, false, false},
    {rtkcore::kSysGal, 'E', 1, 36, 60, 0, false, false},
    {rtkcore::kSysQzs, 'J', 193, 202, 96, kQzssIdOffset, true, false},
    {rtkcore::kSysBds, 'C', 1, 63, 106, 0, false, false},
    {rtkcore::kSysIrn, 'I', 1, 14, 169, 0, false, false},
};
constexpr rtkcore::Numbering kNumbering{kSystems, sizeof kSystems / sizeof kSystems[0]};

static_assert(kQcMaxSat == 169 + 14 - 1, "NavIC closes the numbering");
static_assert(kQcSatIdSize == rtkcore::kSatIdSize, "one id size");

}  // namespace

extern "C" {

int satno(int sys, int prn) { return rtkcore::satno(kNumbering, sys, prn); }

int satsys(int sat, int* prn) { return rtkcore::satsys(kNumbering, sat, prn); }

void satno2id(int sat, char* id) {
  if (id) rtkcore::satno2id(kNumbering, sat, id, kQcSatIdSize);
}

int satid2no(const char* id) { return id ? rtkcore::satid2no(kNumbering, id) : 0; }

double sat2freq(int sat, unsigned char code) {
  const int sys = rtkcore::satsys(kNumbering, sat, nullptr);
  return sys == 0 || sys == rtkcore::kSysGlo ? 0.0 : rtkcore::code2freq(sys, code, 0);
}

}  // extern "C"

void satno2name(int sat, char* id) { satno2id(sat, id); }

#include "analysis_records.h"

namespace {

struct Range {
  int first, last;  // satellite numbers
  int system;
  int prnOffset;    // PRN = number + offset
  int shortOffset;  // short PRN = number + offset
};

constexpr Range kRanges[] = {
    {1, 32, 1, 0, 0},          // GPS
    {33, 59, 4, -32, -32},     // GLONASS
    {60, 95, 8, -59, -59},     // Galileo
    {96, 105, 16, 97, -95},    // QZSS: PRN 193-202, short PRN 1-10
    {106, 168, 32, -105, -105},  // BDS
    {169, 182, 64, -168, -168},  // NavIC
};

}  // namespace

int nolvex::satSystem(int sat, uint8_t* shortPrn, uint8_t* prn, int* system) {
  for (const Range& r : kRanges) {
    if (sat < r.first || sat > r.last) continue;
    if (shortPrn) *shortPrn = static_cast<uint8_t>(sat + r.shortOffset);
    if (prn) *prn = static_cast<uint8_t>(sat + r.prnOffset);
    if (system) *system = r.system;
    return 0;
  }
  if (shortPrn) *shortPrn = 0;
  if (prn) *prn = 0;
  if (system) *system = 0;
  return -1;
}

#include "qc_msm.h"
#include "qc_signals.h"

std::string nolvex::satelliteId(int system, int prn) {
  char id[kQcSatIdSize] = {};
  satno2name(msm_satno(system, prn), id);
  return id;
}

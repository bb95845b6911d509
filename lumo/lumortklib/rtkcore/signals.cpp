#include "rtkcore/signals.hpp"

#include <cctype>
#include <cmath>
#include <cstring>

namespace rtkcore {
namespace {

constexpr int kTopPriority = 15;     // a code forced by an option
constexpr int kFirstPriority = 14;   // the first letter of a priority list
constexpr double kRadToDeg = 180.0 / 3.1415926535897932;
constexpr char kPriorityOptionLetters[kSignalSystems + 1] = "GREJSCI";  // "-GL", "-RL", ... by system row

const Band* find_band(int sys, int code) {
  const char digit = code2obs(code)[0];
  if (digit == '\0') return nullptr;
  for (const SystemBands& system : kBands) {
    if (system.sys != sys) continue;
    for (const Band& band : system.bands) {
      if (band.digit == digit) return &band;
    }
  }
  return nullptr;
}

// Reads an option "-<letter>L" followed by one or two non-blank characters (blanks before them skipped) at p
// into code; false when p holds no such option.
bool read_code_option(const char* p, char letter, char* code) {
  if (p[0] != '-' || p[1] != letter || p[2] != 'L') return false;
  p += 3;
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  int n = 0;
  for (; n < 2 && p[n] && !std::isspace(static_cast<unsigned char>(p[n])); ++n) code[n] = p[n];
  code[n] = '\0';
  return n > 0;
}

}  // namespace

const char* code2obs(int code) { return code >= 1 && code <= kMaxCode ? kObsCodes[code] : ""; }

uint8_t obs2code(const char* obs) {
  for (int code = 1; code <= kMaxCode; ++code) {
    if (std::strcmp(kObsCodes[code], obs) == 0) return static_cast<uint8_t>(code);
  }
  return 0;
}

int code2idx(int sys, int code) {
  const Band* band = find_band(sys, code);
  return band ? band->index : -1;
}

double code2freq(int sys, int code, int fcn) {
  const Band* band = find_band(sys, code);
  if (!band) return 0.0;
  if (sys == kSysGlo && (fcn < kMinGloChannel || fcn > kMaxGloChannel)) return 0.0;
  return sys == kSysGlo ? band->hz + fcn * band->hz_per_channel : band->hz;
}

int getcodepri(int sys, int code, const char* opt, const CodePriorities& priorities) {
  const int row = signal_system_row(sys);
  const int idx = code2idx(sys, code);
  if (row < 0 || idx < 0) return 0;
  const char* obs = code2obs(code);
  for (const char* p = opt ? std::strchr(opt, '-') : nullptr; p; p = std::strchr(p + 1, '-')) {
    char named[3];
    if (read_code_option(p, kPriorityOptionLetters[row], named) && named[0] == obs[0]) {
      return named[1] == obs[1] ? kTopPriority : 0;
    }
  }
  const char* list = priorities[row][idx];
  const char* found = std::strchr(list, obs[1]);
  return found ? kFirstPriority - static_cast<int>(found - list) : 0;
}

int code2sig(int sys, int code) {
  const int row = signal_system_row(sys);
  if (row < 0) return 0;
  const char* obs = code2obs(code);
  for (int position = 0; position < kMsmSignals; ++position) {
    if (std::strcmp(kMsmTables[row][position], obs) == 0) return position;
  }
  return 0;
}

int testsnr(int base, int idx, double el, double snr, const int* enable, const double (*mask)[kSnrMaskPoints]) {
  if (base < 0 || base > 1 || !enable[base] || idx < 0 || idx >= kSnrMaskSlots) return 0;
  const double a = (el * kRadToDeg + 5.0) / 10.0;
  double minimum;
  if (!(a >= 1.0)) {
    minimum = mask[idx][0];
  } else if (a >= kSnrMaskPoints) {
    minimum = mask[idx][kSnrMaskPoints - 1];
  } else {
    const int i = static_cast<int>(a);
    const double b = a - i;
    minimum = (1.0 - b) * mask[idx][i - 1] + b * mask[idx][i];
  }
  return snr < minimum;
}

}  // namespace rtkcore

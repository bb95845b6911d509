// Signal slots of the observation types: the best code of each of the first three frequencies gets its slot,
// the next three codes with a priority get slots 3 to 5.
#include "rinex_obs.hpp"

#include <cstdio>
#include <cstring>

namespace lumo::rinex {
namespace {

constexpr char kKinds[] = "CLDS";

struct ShiftFormat {
  int system;
  const char* format;
};
constexpr ShiftFormat kShiftFormats[] = {
    {LUMO_SYS_GPS, "-GL%2s=%lf"}, {LUMO_SYS_GLO, "-RL%2s=%lf"}, {LUMO_SYS_GAL, "-EL%2s=%lf"},
    {LUMO_SYS_QZS, "-JL%2s=%lf"}, {LUMO_SYS_SBS, "-SL%2s=%lf"}, {LUMO_SYS_BDS, "-CL%2s=%lf"},
    {LUMO_SYS_IRN, "-IL%2s=%lf"},
};

const char* shift_format(int system) {
  for (const ShiftFormat& f : kShiftFormats) {
    if (f.system == system) return f.format;
  }
  return nullptr;
}

void apply_shifts(int system, const char* opt, SignalTable& t) {
  const char* format = shift_format(system);
  if (!format || !opt) return;
  for (const char* p = std::strchr(opt, '-'); p; p = std::strchr(p + 1, '-')) {
    char code[3] = "";
    double shift = 0.0;
    if (std::sscanf(p, format, code, &shift) < 2) continue;
    for (int i = 0; i < t.n; ++i) {
      if (std::strcmp(LUMO_code2obs(t.code[i]), code) != 0) continue;
      t.shift[i] = shift;
      LUMO_trace(2, "phase shift: sys=%2d tobs=%s shift=%.3f\n", system, code, shift);
    }
  }
}

// Gives `slot` to every type of the chosen type's code.
void give_slot(SignalTable& t, int chosen, int slot) {
  for (int i = 0; i < t.n; ++i) {
    if (t.code[i] == t.code[chosen]) t.slot[i] = slot;
  }
}

}  // namespace

void assign_sigpos(const char (*types)[kTypeChars], int system, const char* opt, SignalTable& t) {
  t.n = 0;
  for (int i = 0; i < kMaxTypes && types[i][0]; ++i, ++t.n) {
    t.code[i] = LUMO_obs2code(types[i] + 1);
    const char* kind = std::strchr(kKinds, types[i][0]);
    t.kind[i] = kind ? static_cast<uint8_t>(kind - kKinds) : 0;
    t.frequency[i] = LUMO_code2idx(system, t.code[i]);
    t.priority[i] = static_cast<uint8_t>(LUMO_getcodepri(system, t.code[i], opt));
    t.slot[i] = -1;
    t.shift[i] = 0.0;
  }
  apply_shifts(system, opt, t);

  for (int f = 0; f < kFrequencySlots; ++f) {
    int best = -1;
    for (int i = 0; i < t.n; ++i) {
      if (t.frequency[i] != f || t.priority[i] == 0) continue;
      if (best < 0 || t.priority[i] > t.priority[best]) best = i;
    }
    if (best >= 0) give_slot(t, best, f);
  }
  for (int extra = kFrequencySlots; extra < kSlots; ++extra) {
    int first = -1;
    for (int i = 0; i < t.n && first < 0; ++i) {
      if (t.code[i] && t.priority[i] && t.slot[i] < 0) first = i;
    }
    if (first < 0) break;
    give_slot(t, first, extra);
  }
  for (int i = 0; i < t.n; ++i) {
    if (t.code[i] && t.priority[i] && t.slot[i] < 0) {
      LUMO_trace(4, "reject obs type: sys=%2d, obs=%s\n", system, types[i]);
    }
  }
}

}  // namespace lumo::rinex

// The analysis's MSM signal maps: per system bit and MSM signal id a frequency slot and a carrier frequency.
#include "qc_msm.h"

#include "double_compare.h"
#include "qc_signals.h"

#include "rtkcore/geometry.hpp"
#include "rtkcore/signal_tables.hpp"

#include <map>

namespace {

constexpr int kSysGps = rtkcore::kSysGps, kSysGlo = rtkcore::kSysGlo, kSysGal = rtkcore::kSysGal,
              kSysQzs = rtkcore::kSysQzs, kSysSbs = rtkcore::kSysSbs, kSysBds = rtkcore::kSysBds,
              kSysIrn = rtkcore::kSysIrn;

constexpr unsigned kSignalIdMask = 0x3f;
constexpr int kGloChannelBias = 7;
constexpr double kGloL1 = 1602.0e6, kGloL1Step = 0.5625e6;
constexpr double kGloL2 = 1246.0e6, kGloL2Step = 0.4375e6;
constexpr int kQzssPrnBase = 192;

// Signal ids of one system sharing a slot and a frequency; unused ids are 0.
constexpr int kMaxGroupIds = 5;
struct SignalGroup {
  int sys;
  int ids[kMaxGroupIds];
  int slot;
  double hz;
};

constexpr SignalGroup kGroups[] = {
    {kSysGps, {2, 3, 4}, 0, 1575.42e6},       {kSysGps, {8, 9, 10}, 1, 1227.60e6},
    {kSysGps, {15, 16, 17}, 1, 1227.60e6},    {kSysGps, {22, 23, 24}, 2, 1176.45e6},
    {kSysGps, {30, 31, 32}, 0, 1575.42e6},    {kSysGlo, {2, 3}, 0, kGloL1},
    {kSysGlo, {8, 9}, 1, kGloL2},             {kSysGal, {2, 3, 4, 5, 6}, 0, 1575.42e6},
    {kSysGal, {8, 9, 10, 11, 12}, 3, 1278.75e6}, {kSysGal, {14, 15, 16}, 1, 1207.14e6},
    {kSysGal, {18, 19, 20}, 4, 1191.795e6},   {kSysGal, {22, 23, 24}, 2, 1176.45e6},
    {kSysQzs, {2}, 0, 1575.42e6},             {kSysQzs, {9, 10, 11}, 3, 1278.75e6},
    {kSysQzs, {15, 16, 17}, 1, 1227.60e6},    {kSysQzs, {22, 23, 24}, 2, 1176.45e6},
    {kSysQzs, {30, 31, 32}, 0, 1575.42e6},    {kSysSbs, {2}, 0, 1575.42e6},
    {kSysSbs, {22, 23, 24}, 1, 1176.45e6},    {kSysBds, {2, 3, 4}, 0, 1561.098e6},
    {kSysBds, {8, 9, 10}, 3, 1268.52e6},      {kSysBds, {14, 15, 16}, 1, 1207.14e6},
    {kSysBds, {22, 23, 24}, 2, 1176.45e6},    {kSysIrn, {22}, 2, 1176.45e6},
};

template <typename Value, typename Field>
std::map<int, std::map<unsigned, Value>> build(Field field) {
  std::map<int, std::map<unsigned, Value>> map;
  for (const SignalGroup& g : kGroups) {
    for (const int id : g.ids) {
      if (id != 0) map[g.sys][static_cast<unsigned>(id)] = field(g);
    }
  }
  return map;
}

// Built once before main runs and never changed.
const std::map<int, std::map<unsigned, int>> msmSignalSlots =
    build<int>([](const SignalGroup& g) { return g.slot; });
const std::map<int, std::map<unsigned, double>> msmSignalFrequencies =
    build<double>([](const SignalGroup& g) { return g.hz; });

// The map's value of the pair, or null.
template <typename Value>
const Value* find(const std::map<int, std::map<unsigned, Value>>& map, int sys, unsigned sigid) {
  const auto system = map.find(sys);
  if (system == map.end()) return nullptr;
  const auto signal = system->second.find(sigid & kSignalIdMask);
  return signal == system->second.end() ? nullptr : &signal->second;
}

}  // namespace

int lookupFreqSlot(int sys, unsigned sigid) {
  const int* slot = find(msmSignalSlots, sys, sigid);
  return slot ? *slot : -1;
}

double carrierWavelength(int sys, unsigned sigid, unsigned char gloChannel) {
  const double* tabulated = find(msmSignalFrequencies, sys, sigid);
  if (!tabulated) return 0.0;
  double f = *tabulated;
  if (sys == kSysGlo) {
    const int channel = static_cast<int>(gloChannel) - kGloChannelBias;
    if (isEqualDouble(f, kGloL1)) {
      f += channel * kGloL1Step;
    } else if (isEqualDouble(f, kGloL2)) {
      f += channel * kGloL2Step;
    }
  }
  return isZeroDouble(f) ? 0.0 : rtkcore::kLightSpeed / f;
}

int msm_satno(int sys, int prn) {
  if (sys == kSysQzs) return satno(sys, prn + kQzssPrnBase);
  if (sys == kSysSbs) return satno(sys, prn - 1);
  return satno(sys, prn);
}

#include "signal_rules.h"

#include "gnss_systems.h"

namespace {

struct NumberRange {
  int first;
  int last;
  int system;
};

// Satellite numbers of the combined numbering; GPS takes everything up to 32.
constexpr int kLastGpsNumber = 32;
constexpr NumberRange kNumberRanges[] = {
    {33, 64, gnss::kSbas},     {65, 92, gnss::kGlonass}, {141, 177, gnss::kBds}, {183, 202, gnss::kQzss},
    {301, 336, gnss::kGalileo}, {801, 807, gnss::kNavic},
};

}  // namespace

int systemOfSatelliteNumber(int satellite) {
  if (satellite <= kLastGpsNumber) return gnss::kGps;
  for (const NumberRange& range : kNumberRanges) {
    if (satellite >= range.first && satellite <= range.last) return range.system;
  }
  return gnss::kNone;
}

int constellationOfSignal(int system, int satellite) {
  switch (system) {
    case gnss::kGps:
    case gnss::kCombined: return systemOfSatelliteNumber(satellite);
    case gnss::kSbas:
    case gnss::kGlonass:
    case gnss::kGalileo:
    case gnss::kQzss:
    case gnss::kBds:
    case gnss::kNavic: return system;
    default: return gnss::kNone;
  }
}

SignalLabelRow signalLabelRow(int constellation, int signalKey, bool nmeaSignalIds) {
  const SignalLabelTable* table = nmeaSignalIds ? nmeaSignalTable(constellation) : rtcmMsmSignalTable(constellation);
  if (table == nullptr || signalKey < 0 || signalKey >= table->size()) {
    return {QStringLiteral("-"), QStringLiteral("-")};
  }
  return table->at(signalKey);
}

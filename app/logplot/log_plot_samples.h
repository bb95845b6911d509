// The values the log plot keeps per epoch, and the scratch of one epoch's intake.
#pragma once

#include <QtGlobal>
#include <array>
#include <vector>

#include "log_plot_curves.h"
#include "sat_records.h"

namespace logplot {

// One curve's value at one epoch: a group of (satellite, signal) observations.
struct SignalSample {
  int epoch;
  quint8 fixValid;
  double time;     // UTC seconds since 1970
  double meanCn0;  // dB-Hz; NaN when no observation of the group has a valid C/N0
  quint16 count;
};

struct UsedSample {
  int epoch;
  double time;
  quint16 usedCount;  // distinct satellites flagged used
};

struct CepSample {
  int epoch;
  int value;  // C/N0 in dB-Hz at the percentile
  double time;
};

struct CurveStats {
  double min = 0;
  double max = 0;
  double mean = 0;
};

// One signal of one satellite that passed the thresholds, within one epoch.
struct SignalObservation {
  satliteinfo_s info;
  int satellite;
  bool used;
};

// Keys of signal groups that can name a curve: the highest is a GPS table's QZSS L5-Q (8 + 8).
constexpr int kGroupKeys = 17;

struct EpochScratch {
  std::array<std::vector<SignalObservation>, kGroupKeys> signalGroups;
  std::array<std::vector<SignalObservation>, kSbasGroups> sbasGroups;
  std::array<std::vector<int>, kBands> bandCn0;
};

}  // namespace logplot

// What a case feeds the engine: the fed epochs and each one's records, the rover's first, then the base's, with
// the case's fault on them. A simulated pair is fed at the case's rate over its span; at 10 Hz the rover's records
// are interpolated between its 1 s epochs with their Doppler, the base stays at 1 s, as real bases do, and each
// epoch takes the base's latest records. A lone receiver is fed every epoch of its data.
#pragma once

#include "data_sets.hpp"
#include "faults.hpp"
#include "matrix.hpp"

#include <map>
#include <vector>

namespace engine_compare {

// The data the cases may read; a source no case reads may be missing.
struct Sources {
  std::map<Source, const SimulatedRun*> pairs;
  std::map<Source, const StationRun*> stations;
};

// Everything a case feeds, epoch by epoch.
class Feed {
 public:
  Feed(const Case& c, const Sources& sources);
  size_t size() const { return seconds_.size(); }
  double seconds(size_t i) const { return seconds_[i]; }  // from the start of the data
  Records records(size_t i) const;
  const LUMO_NAV_S& nav() const;
  // The rover's and the base's true positions at epoch i.
  const Position& rover_truth(size_t i) const;
  const Position& base_truth(size_t i) const;

 private:
  const Case& case_;
  const SimulatedRun* pair_ = nullptr;
  const StationRun* station_ = nullptr;
  std::vector<int> tenths_;  // a pair's
  std::vector<double> seconds_;
  std::vector<EpochFault> faults_;
};

// A simulated pair's fed times (tenths of a second from the start), in feeding order.
std::vector<int> fed_tenths(const Case& c);

// The pair's records at a time, with the fault of that epoch.
Records pair_records(const Case& c, const SimulatedRun& run, int tenths, const EpochFault& at);

// The lone receiver's epochs' times (s from its first epoch).
std::vector<double> epoch_seconds(const StationRun& run);

// The lone receiver's records of an epoch, with the fault of that epoch.
Records station_records(const Case& c, const StationRun& run, size_t epoch, const EpochFault& at);

}  // namespace engine_compare

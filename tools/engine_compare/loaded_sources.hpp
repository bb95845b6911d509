// The data a set of cases reads, each source read once (before the workers start, so that every case's process
// finds it in memory).
#pragma once

#include "data_sets.hpp"
#include "matrix.hpp"
#include "run_case.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine_compare {

class LoadedSources {
 public:
  // Reads what the cases need from lumo's test data folder and the station stretches' folder; throws
  // std::runtime_error when a file is missing or unreadable.
  LoadedSources(const std::vector<Case>& cases, const std::string& data_folder, const std::string& station_folder);
  Sources sources() const;

 private:
  std::map<Source, std::unique_ptr<SimulatedRun>> pairs_;
  std::map<Source, std::unique_ptr<StationRun>> stations_;
};

}  // namespace engine_compare

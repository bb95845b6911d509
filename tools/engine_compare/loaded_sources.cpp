#include "loaded_sources.hpp"

namespace engine_compare {

namespace {

Pair pair_of(Source source) {
  switch (source) {
    case Source::kMovingRover:
      return Pair::kMoving;
    case Source::kStillAtmosphere:
      return Pair::kStillAtmosphere;
    case Source::kMovingBase:
      return Pair::kMovingBase;
    default:
      return Pair::kStill;
  }
}

std::unique_ptr<StationRun> read_station(Source source, const std::string& data, const std::string& stations) {
  switch (source) {
    case Source::kSimStatic:
      return read_sim_static(data, false);
    case Source::kSimStaticAtmosphere:
      return read_sim_static(data, true);
    case Source::kEsbjergDay:
      return read_station_day(data, Station::kEsbjerg);
    case Source::kNyAlesundDay:
      return read_station_day(data, Station::kNyAlesund);
    case Source::kEsbjergStretch:
      return read_station_stretch(data, stations, Station::kEsbjerg);
    default:
      return read_station_stretch(data, stations, Station::kNyAlesund);
  }
}

}  // namespace

LoadedSources::LoadedSources(const std::vector<Case>& cases, const std::string& data_folder,
                             const std::string& station_folder) {
  for (const Case& c : cases) {
    if (is_simulated_pair(c.source)) {
      if (!pairs_.count(c.source)) pairs_[c.source] = read_simulated_run(data_folder, pair_of(c.source));
    } else if (!stations_.count(c.source)) {
      stations_[c.source] = read_station(c.source, data_folder, station_folder);
    }
  }
}

Sources LoadedSources::sources() const {
  Sources s;
  for (const auto& [source, run] : pairs_) s.pairs[source] = run.get();
  for (const auto& [source, run] : stations_) s.stations[source] = run.get();
  return s;
}

}  // namespace engine_compare

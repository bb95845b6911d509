// The data the comparison feeds the engine: simulated two-receiver runs from lumo's test data folder (sim-rtk's
// base with its still rover 2 km east in either atmosphere folder, sim-rtk-moving's rover driving around it, and
// that moving receiver as the base of the still rover), sim-static's lone receiver with all four systems, and the
// real station days: realdata's whole days at 10 minutes and the comparison's own two hours of them at their 30 s.
// Only the public C interface of the library reads them.
#pragma once

#include "rinex_files.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine_compare {

enum class Pair {
  kStill,            // the no-atmosphere folder's base and still rover
  kMoving,           // that base and the moving rover
  kStillAtmosphere,  // the Klobuchar and Saastamoinen folder's base and still rover
  kMovingBase,       // the still rover with the moving receiver as its base
};

// A simulated run of two receivers: 601 one-second epochs of the rover's and the base's records, each one's truth
// every 0.1 s (one value for a receiver that stands still), and the stated positions the options carry.
struct SimulatedRun {
  static constexpr int kEpochCount = 601;  // 10:00:00 to 10:10:00 at 1 s
  static constexpr int kTruthPerSecond = 10;

  Navigation nav;
  std::vector<Records> rover, base;               // by second from the start
  std::vector<Position> rover_truth, base_truth;  // by tenth of a second; one entry for a still receiver
  Position base_position{};                       // the stated static base, which the options carry
  Position still_rover_position{};                // the stated still rover, which the options carry

  const Position& rover_truth_at(int tenths) const { return at(rover_truth, tenths); }
  const Position& base_truth_at(int tenths) const { return at(base_truth, tenths); }

 private:
  static const Position& at(const std::vector<Position>& truth, int tenths) {
    return truth.size() == 1 ? truth[0] : truth[static_cast<size_t>(tenths)];
  }
};

// One receiver's epochs, its navigation data, its true position (a station's header, the simulator's statement)
// and antenna delta.
struct StationRun {
  Navigation nav;
  std::vector<Records> epochs;
  Position position{};
  Position antenna_delta{};  // east, north, up (m)
};

// Each reader throws std::runtime_error when a file is missing or unreadable.
std::unique_ptr<SimulatedRun> read_simulated_run(const std::string& data_folder, Pair pair);

enum class Station { kEsbjerg, kNyAlesund };
// The station's whole day at 10 minutes (lumo's realdata).
std::unique_ptr<StationRun> read_station_day(const std::string& data_folder, Station station);
// Two hours of the station's day at its own 30 s, every system the navigation files carry (the comparison's own
// data folder; Ny-Alesund's navigation files from lumo's realdata).
std::unique_ptr<StationRun> read_station_stretch(const std::string& data_folder, const std::string& station_folder,
                                                 Station station);
// sim-static's receiver, 49 epochs 5 minutes apart, GPS, GLONASS, Galileo and BeiDou; with or without the
// simulated atmosphere.
std::unique_ptr<StationRun> read_sim_static(const std::string& data_folder, bool atmosphere);

}  // namespace engine_compare

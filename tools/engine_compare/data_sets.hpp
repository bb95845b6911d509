// The data the comparison feeds the engine, read from lumo's test data folder: the simulated two-receiver run
// (sim-rtk's no-atmosphere base with its still rover 2 km east, or sim-rtk-moving's rover driving around it) and
// the real station days of realdata. Only the public C interface of the library reads them.
#pragma once

#include "lumo_rinex.h"
#include "lumo_rtk.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine_compare {

using Position = std::array<double, 3>;
using Records = std::vector<LUMO_OBS_DATA_S>;

enum class Rover { kStill, kMoving };

// Navigation data whose arrays are freed with it.
class Navigation {
 public:
  Navigation();
  ~Navigation();
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;
  LUMO_NAV_S& get() { return *nav_; }
  const LUMO_NAV_S& get() const { return *nav_; }

 private:
  std::unique_ptr<LUMO_NAV_S> nav_;  // large: on the heap
};

// The simulated run: 601 one-second epochs of the rover's and the base's records, the rover's truth every 0.1 s
// (one value for the still rover) and the base's true position.
struct SimulatedRun {
  static constexpr int kEpochCount = 601;   // 10:00:00 to 10:10:00 at 1 s
  static constexpr int kTruthPerSecond = 10;

  Navigation nav;
  std::vector<Records> rover, base;  // by second from the start
  std::vector<Position> rover_truth;  // by tenth of a second; one entry for the still rover
  Position base_truth{};
  Position still_rover_truth{};  // the still rover's position, which the engine's options carry

  const Position& truth_at(int tenths) const {
    return rover_truth.size() == 1 ? rover_truth[0] : rover_truth[static_cast<size_t>(tenths)];
  }
};

// A real station's day: its epochs, its navigation data, the header's approximate position and antenna delta.
struct StationDay {
  Navigation nav;
  std::vector<Records> epochs;
  Position position{};
  Position antenna_delta{};  // east, north, up (m)
};

// Reads a simulated run from the test data folder (lumo/tests/data); throws std::runtime_error when a file is
// missing or unreadable.
std::unique_ptr<SimulatedRun> read_simulated_run(const std::string& data_folder, Rover rover);

enum class Station { kEsbjerg, kNyAlesund };
std::unique_ptr<StationDay> read_station_day(const std::string& data_folder, Station station);

}  // namespace engine_compare

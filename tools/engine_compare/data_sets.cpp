#include "data_sets.hpp"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace engine_compare {

namespace {

constexpr const char* kSimFolder = "sim-rtk";
constexpr const char* kMovingFolder = "sim-rtk-moving";
constexpr const char* kNoAtmosphere = "iono-none_tropo-none";
constexpr const char* kAtmosphere = "iono-Klob_tropo-Saast";
constexpr const char* kSimNavigation[] = {"RINEX_GN_Spirent.23N.gz", "RINEX_EN_Spirent.23L.gz"};
constexpr const char* kBaseFile = "Base-static_MO_Spirent.obs.gz";
constexpr const char* kStillRoverFile = "Rover-static-2km-east_MO_Spirent.obs.gz";
constexpr const char* kMovingRoverFile = "Rover-dynamic_MO_Spirent.obs.gz";
constexpr const char* kMovingTruthFile = "Rover-dynamic_PVA_Spirent.csv.gz";
constexpr const char* kStaticFolder = "sim-static";
constexpr const char* kStaticNoAtmosphere = "Iono-none_tropo-none";
constexpr const char* kStaticAtmosphere = "Iono-Klob_tropo-Saast";
constexpr const char* kStaticNavigation[] = {"Spirent_RINEX_GN.23N", "Spirent_RINEX_EN.23L", "Spirent_RINEX_RN.23G",
                                             "Spirent_RINEX_CN.23C"};
constexpr const char* kStaticObservations = "Spirent_RINEX_MO.obs";
constexpr const char* kStaticTruth = "README-truth.md";
constexpr const char* kRealFolder = "realdata";
constexpr int kTruthColumns = 7;  // time, cycle, week, time of week, x, y, z
constexpr size_t kLineBytes = 1024;

struct DayFiles {
  const char* observations;
  std::vector<const char*> navigation;
};

DayFiles day_files(Station station) {
  if (station == Station::kEsbjerg) {
    return {"ESBC00DNK_R_20201770000_01D_10M_MO.rnx.gz", {"MOJN00DNK_R_20201770000_01D_GE_MN.rnx.gz"}};
  }
  return {"NYA100NOR_S_20241240000_01D_10M_MO.rnx.gz",
          {"NYA100NOR_S_20241240000_01D_GN.rnx.gz", "NYA100NOR_S_20241240000_01D_EN.rnx.gz",
           "NYA100NOR_S_20241240000_01D_CN.rnx.gz"}};
}

// The stretches' observations, and the navigation files that are not realdata's: Esbjerg's nearby station's
// mixed file of that day with every system.
constexpr const char* kEsbjergStretch = "ESBC00DNK_R_20201770000_02H_30S_MO.rnx.gz";
constexpr const char* kEsbjergStretchNavigation = "MOJN00DNK_R_20201770000_01D_MN.rnx.gz";
constexpr const char* kNyAlesundStretch = "NYA100NOR_S_20241240000_02H_30S_MO.rnx.gz";

// The ECEF positions a README states ("ECEF: x, y, z" lines), in their order.
std::vector<Position> stated_positions(const std::string& readme, size_t expected) {
  std::ifstream in(readme);
  std::vector<Position> found;
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("ECEF:");
    Position r{};
    if (at != std::string::npos && std::sscanf(line.c_str() + at + 5, "%lf , %lf, %lf", &r[0], &r[1], &r[2]) == 3) {
      found.push_back(r);
    }
  }
  if (found.size() != expected) throw std::runtime_error(readme + " does not state the positions in ECEF");
  return found;
}

std::vector<Position> moving_truth(const std::string& gz) {
  gzFile in = gzopen(gz.c_str(), "rb");
  if (!in) throw std::runtime_error("cannot read " + gz);
  std::vector<Position> truth;
  char line[kLineBytes];
  gzgets(in, line, sizeof line);  // column titles
  while (gzgets(in, line, sizeof line)) {
    double time = 0.0, cycle = 0.0, week = 0.0, tow = 0.0;
    Position r{};
    if (std::sscanf(line, "%lf,%lf,%lf,%lf,%lf,%lf,%lf", &time, &cycle, &week, &tow, &r[0], &r[1], &r[2]) ==
        kTruthColumns) {
      truth.push_back(r);
    }
  }
  gzclose(in);
  constexpr size_t kRows = (SimulatedRun::kEpochCount - 1) * SimulatedRun::kTruthPerSecond + 1;
  if (truth.size() < kRows) throw std::runtime_error(gz + " holds too few truth rows");
  return truth;
}

void set_station(StationRun& run, const LUMO_STA_S& sta) {
  for (size_t i = 0; i < 3; ++i) {
    run.position[i] = sta.pos[i];
    run.antenna_delta[i] = sta.del[i];
  }
}

}  // namespace

std::unique_ptr<SimulatedRun> read_simulated_run(const std::string& data_folder, Pair pair) {
  const ScratchFolder scratch;
  const std::string sim = data_folder + "/" + kSimFolder + "/";
  const std::string still = sim + (pair == Pair::kStillAtmosphere ? kAtmosphere : kNoAtmosphere) + "/";
  const std::string moving = data_folder + "/" + kMovingFolder + "/";
  auto run = std::make_unique<SimulatedRun>();
  for (const char* file : kSimNavigation) scratch.read_navigation(sim + file, run->nav.get());
  const std::vector<Position> stated = stated_positions(still + "README.md", 2);
  run->base_position = stated[0];
  run->still_rover_position = stated[1];
  Observations rover_obs, base_obs;
  const std::string rover_file = pair == Pair::kMoving ? moving + kMovingRoverFile : still + kStillRoverFile;
  const std::string base_file = pair == Pair::kMovingBase ? moving + kMovingRoverFile : still + kBaseFile;
  scratch.read_observations(rover_file, kRoverReceiver, rover_obs);
  scratch.read_observations(base_file, kBaseReceiver, base_obs);
  const LUMO_TIME_S start = rover_obs.obs.data[0].time;
  run->rover = by_second(rover_obs.obs, start, SimulatedRun::kEpochCount);
  run->base = by_second(base_obs.obs, start, SimulatedRun::kEpochCount);
  run->rover_truth = pair == Pair::kMoving ? moving_truth(moving + kMovingTruthFile) : std::vector{stated[1]};
  run->base_truth = pair == Pair::kMovingBase ? moving_truth(moving + kMovingTruthFile) : std::vector{stated[0]};
  return run;
}

std::unique_ptr<StationRun> read_station_day(const std::string& data_folder, Station station) {
  const ScratchFolder scratch;
  const std::string folder = data_folder + "/" + kRealFolder + "/";
  const DayFiles files = day_files(station);
  auto day = std::make_unique<StationRun>();
  for (const char* file : files.navigation) scratch.read_navigation(folder + file, day->nav.get());
  Observations obs;
  scratch.read_observations(folder + files.observations, kRoverReceiver, obs);
  day->epochs = by_epoch(obs.obs);
  set_station(*day, obs.sta);
  return day;
}

std::unique_ptr<StationRun> read_station_stretch(const std::string& data_folder, const std::string& station_folder,
                                                 Station station) {
  const ScratchFolder scratch;
  auto run = std::make_unique<StationRun>();
  const std::string folder = station_folder + "/";
  if (station == Station::kEsbjerg) {
    scratch.read_navigation(folder + kEsbjergStretchNavigation, run->nav.get());
  } else {
    for (const char* file : day_files(station).navigation) {
      scratch.read_navigation(data_folder + "/" + kRealFolder + "/" + file, run->nav.get());
    }
  }
  Observations obs;
  scratch.read_observations(folder + (station == Station::kEsbjerg ? kEsbjergStretch : kNyAlesundStretch),
                            kRoverReceiver, obs);
  run->epochs = by_epoch(obs.obs);
  set_station(*run, obs.sta);
  return run;
}

std::unique_ptr<StationRun> read_sim_static(const std::string& data_folder, bool atmosphere) {
  const std::string folder = data_folder + "/" + kStaticFolder + "/";
  auto run = std::make_unique<StationRun>();
  for (const char* file : kStaticNavigation) read_navigation(folder + file, run->nav.get());
  Observations obs;
  read_observations(folder + (atmosphere ? kStaticAtmosphere : kStaticNoAtmosphere) + "/" + kStaticObservations,
                    kRoverReceiver, obs);
  run->epochs = by_epoch(obs.obs);
  run->position = stated_positions(folder + kStaticTruth, 1)[0];
  return run;
}

}  // namespace engine_compare

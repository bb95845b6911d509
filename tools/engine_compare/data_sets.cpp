#include "data_sets.hpp"

#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace engine_compare {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSimFolder = "sim-rtk";
constexpr const char* kMovingFolder = "sim-rtk-moving";
constexpr const char* kNoAtmosphere = "iono-none_tropo-none";
constexpr const char* kSimNavigation[] = {"RINEX_GN_Spirent.23N.gz", "RINEX_EN_Spirent.23L.gz"};
constexpr const char* kBaseFile = "Base-static_MO_Spirent.obs.gz";
constexpr const char* kStillRoverFile = "Rover-static-2km-east_MO_Spirent.obs.gz";
constexpr const char* kMovingRoverFile = "Rover-dynamic_MO_Spirent.obs.gz";
constexpr const char* kMovingTruthFile = "Rover-dynamic_PVA_Spirent.csv.gz";
constexpr int kRoverReceiver = 1, kBaseReceiver = 2;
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

// A folder of its own under the system's temporary folder, removed with what it holds.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "engine_compare_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The gzip file unpacked into this folder; the path of the unpacked file.
  std::string unpack(const std::string& gz) const {
    gzFile in = gzopen(gz.c_str(), "rb");
    if (!in) throw std::runtime_error("cannot read " + gz);
    const std::string target = (fs::path(path_) / fs::path(gz).stem()).string();
    std::ofstream out(target, std::ios::binary);
    char buffer[1 << 16];
    for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;) out.write(buffer, n);
    gzclose(in);
    return target;
  }

 private:
  std::string path_;
};

void read_navigation(const ScratchFolder& scratch, const std::string& gz, LUMO_NAV_S& nav) {
  if (LUMO_readrnxt(scratch.unpack(gz).c_str(), kRoverReceiver, {}, {}, 0.0, "", nullptr, &nav, nullptr) != 1) {
    throw std::runtime_error("no navigation data in " + gz);
  }
}

// The records of an observation file, receiver number rcv, with its station header.
struct Observations {
  LUMO_OBS_S obs{};
  LUMO_STA_S sta{};
  ~Observations() { std::free(obs.data); }
};

void read_observations(const ScratchFolder& scratch, const std::string& gz, int rcv, Observations& into) {
  if (LUMO_readrnxt(scratch.unpack(gz).c_str(), rcv, {}, {}, 0.0, "", &into.obs, nullptr, &into.sta) != 1) {
    throw std::runtime_error("no observations in " + gz);
  }
}

// The records by whole second from `start`.
std::vector<Records> by_second(const LUMO_OBS_S& obs, LUMO_TIME_S start, int seconds) {
  std::vector<Records> out(static_cast<size_t>(seconds));
  for (int i = 0; i < obs.n; ++i) {
    const long second = std::lround(LUMO_timediff(obs.data[i].time, start));
    if (second >= 0 && second < seconds) out[static_cast<size_t>(second)].push_back(obs.data[i]);
  }
  return out;
}

// The ECEF positions of base and still rover that the no-atmosphere folder's README.md states, in that order.
std::vector<Position> stated_positions(const std::string& readme) {
  std::ifstream in(readme);
  std::vector<Position> found;
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("ECEF:");
    Position r{};
    if (at != std::string::npos && std::sscanf(line.c_str() + at + 5, "%lf , %lf, %lf", &r[0], &r[1], &r[2]) == 3) {
      found.push_back(r);
    }
  }
  if (found.size() != 2) throw std::runtime_error(readme + " does not state base and rover in ECEF");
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

}  // namespace

Navigation::Navigation() : nav_(std::make_unique<LUMO_NAV_S>()) {}

Navigation::~Navigation() {
  std::free(nav_->eph);
  std::free(nav_->geph);
  std::free(nav_->seph);
  std::free(nav_->pclk);
}

std::unique_ptr<SimulatedRun> read_simulated_run(const std::string& data_folder, Rover rover) {
  const ScratchFolder scratch;
  const std::string sim = data_folder + "/" + kSimFolder + "/";
  const std::string moving = data_folder + "/" + kMovingFolder + "/";
  auto run = std::make_unique<SimulatedRun>();
  for (const char* file : kSimNavigation) read_navigation(scratch, sim + file, run->nav.get());
  Observations rover_obs, base_obs;
  read_observations(scratch,
                    rover == Rover::kMoving ? moving + kMovingRoverFile
                                            : sim + kNoAtmosphere + "/" + kStillRoverFile,
                    kRoverReceiver, rover_obs);
  read_observations(scratch, sim + kNoAtmosphere + "/" + kBaseFile, kBaseReceiver, base_obs);
  const LUMO_TIME_S start = rover_obs.obs.data[0].time;
  run->rover = by_second(rover_obs.obs, start, SimulatedRun::kEpochCount);
  run->base = by_second(base_obs.obs, start, SimulatedRun::kEpochCount);
  const std::vector<Position> stated = stated_positions(sim + kNoAtmosphere + "/README.md");
  run->base_truth = stated[0];
  run->still_rover_truth = stated[1];
  run->rover_truth = rover == Rover::kMoving ? moving_truth(moving + kMovingTruthFile) : std::vector{stated[1]};
  return run;
}

std::unique_ptr<StationDay> read_station_day(const std::string& data_folder, Station station) {
  const ScratchFolder scratch;
  const std::string folder = data_folder + "/realdata/";
  const DayFiles files = day_files(station);
  auto day = std::make_unique<StationDay>();
  for (const char* file : files.navigation) read_navigation(scratch, folder + file, day->nav.get());
  Observations obs;
  read_observations(scratch, folder + files.observations, kRoverReceiver, obs);
  for (int i = 0; i < obs.obs.n; ++i) {
    const LUMO_OBS_DATA_S& o = obs.obs.data[i];
    if (day->epochs.empty() || LUMO_timediff(o.time, day->epochs.back()[0].time) != 0.0) day->epochs.emplace_back();
    day->epochs.back().push_back(o);
  }
  for (int i = 0; i < 3; ++i) {
    day->position[static_cast<size_t>(i)] = obs.sta.pos[i];
    day->antenna_delta[static_cast<size_t>(i)] = obs.sta.del[i];
  }
  return day;
}

}  // namespace engine_compare

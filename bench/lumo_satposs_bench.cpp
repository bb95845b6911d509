// Satellite positions of whole epochs through LUMO_satposs: the simulated static data set's epochs with the
// navigation data as the RINEX reader gives it (every ephemerides in file order, so each epoch scans them all).
// GPS, Galileo and BeiDou MEO/IGSO satellites in one benchmark, GLONASS satellites (Runge-Kutta) in another.
#include "lumo_rinex.h"
#include "lumo_rtk.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string data_path(const std::string& name) { return std::string(LUMO_TEST_DATA_DIR) + "/" + name; }

struct Data {
  LUMO_NAV_S nav{};
  std::vector<std::vector<LUMO_OBS_DATA_S>> kepler_epochs;   // GPS, Galileo, BeiDou MEO/IGSO
  std::vector<std::vector<LUMO_OBS_DATA_S>> glonass_epochs;

  Data() {
    for (const char* file : {"Spirent_RINEX_GN.23N", "Spirent_RINEX_EN.23L", "Spirent_RINEX_RN.23G",
                             "Spirent_RINEX_CN.23C"}) {
      LUMO_readrnxt(data_path(std::string("sim-static/") + file).c_str(), 1, {}, {}, 0.0, "", nullptr, &nav, nullptr);
    }
    LUMO_OBS_S obs{};
    LUMO_readrnxt(data_path("sim-static/Iono-none_tropo-none/Spirent_RINEX_MO.obs").c_str(), 1, {}, {}, 0.0, "",
                  &obs, nullptr, nullptr);
    std::map<double, std::vector<LUMO_OBS_DATA_S>> kepler, glonass;
    for (int i = 0; i < obs.n; ++i) {
      const LUMO_OBS_DATA_S& o = obs.data[i];
      int prn = 0;
      const int sys = LUMO_satsys(o.sat, &prn);
      const double key = static_cast<double>(o.time.time) + o.time.sec;
      if (sys == LUMO_SYS_GLO) {
        glonass[key].push_back(o);
      } else if (!(sys == LUMO_SYS_BDS && (prn <= 5 || prn >= 59))) {
        kepler[key].push_back(o);
      }
    }
    std::free(obs.data);
    for (auto& [t, records] : kepler) kepler_epochs.push_back(records);
    for (auto& [t, records] : glonass) glonass_epochs.push_back(records);
  }
  ~Data() {
    std::free(nav.eph);
    std::free(nav.geph);
    std::free(nav.seph);
  }
};

const Data& data() {
  static const Data d;
  return d;
}

void run(benchmark::State& state, const std::vector<std::vector<LUMO_OBS_DATA_S>>& epochs) {
  const LUMO_NAV_S& nav = data().nav;
  std::vector<double> rs(6 * LUMO_SATPOSS_MAX), dts(2 * LUMO_SATPOSS_MAX), var(LUMO_SATPOSS_MAX);
  std::vector<int> svh(LUMO_SATPOSS_MAX);
  int64_t epoch_count = 0;
  int64_t satellites = 0;
  for (auto _ : state) {
    for (const auto& epoch : epochs) {
      LUMO_satposs(epoch[0].time, epoch.data(), static_cast<int>(epoch.size()), &nav, LUMO_EPHOPT_BRDC, rs.data(),
                   dts.data(), var.data(), svh.data());
      benchmark::DoNotOptimize(rs.data());
      ++epoch_count;
      satellites += static_cast<int64_t>(epoch.size());
    }
  }
  state.counters["epochs/s"] = benchmark::Counter(static_cast<double>(epoch_count), benchmark::Counter::kIsRate);
  state.counters["satellites/s"] = benchmark::Counter(static_cast<double>(satellites), benchmark::Counter::kIsRate);
  state.counters["satellites/epoch"] = static_cast<double>(satellites) / static_cast<double>(epoch_count);
}

void BM_SatpossKeplerEpochs(benchmark::State& state) { run(state, data().kepler_epochs); }
BENCHMARK(BM_SatpossKeplerEpochs);

void BM_SatpossGlonassEpochs(benchmark::State& state) { run(state, data().glonass_epochs); }
BENCHMARK(BM_SatpossGlonassEpochs);

}  // namespace

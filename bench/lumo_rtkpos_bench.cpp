// Relative positioning over the short baseline derived from the simulated static data set (base 1.5 km east,
// 0.8 km north, 30 m up): each pass solves all 49 epochs from LUMO_rtkinit in kinematic mode with continuous
// ambiguity resolution, GPS, Galileo and BeiDou MEO/IGSO on two frequencies or GPS on one, the first also with
// a level-2 solution status file (states and per-satellite lines of every epoch), and with dynamics (the motion
// carried from epoch to epoch and weighed against where each epoch's codes place the receiver). Items are epochs.
// Also LUMO_lambda alone on the float double differences of one epoch solved alone (items: searches).
#include "../lumo/tests/sim_static_base.hpp"
#include "../lumo/tests/sim_static_epochs.hpp"
#include "lumo_rtk_engine.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kGnss = LUMO_SYS_GPS | LUMO_SYS_GAL | LUMO_SYS_BDS;
constexpr double kEast = 1500.0, kNorth = 800.0, kUp = 30.0;
constexpr int kNoStatus = 0, kStatusWithSatellites = 2;

struct ShortBaseline {
  sim_static::Epochs data{sim_static::kNoAtmosphere};
  std::vector<sim_static::Records> epochs;  // rover then base records of each epoch
  std::array<double, 3> base{};

  ShortBaseline() {
    const sim_static::GalileoSelection fnav(sim_static::GalileoSelection::kFnavOnly);
    std::array<double, 3> truth{};
    sim_static::read_truth(truth);
    const sim_static::DerivedBase derive(data.nav(), truth);
    base = derive.offset(kEast, kNorth, kUp);
    for (const sim_static::Records& records : data.epochs()) {
      sim_static::Records epoch = derive.rover(records);
      const sim_static::Records b = derive.base(records, base);
      epoch.insert(epoch.end(), b.begin(), b.end());
      epochs.push_back(std::move(epoch));
    }
  }

  LUMO_PRCOPT_S options(int systems, int frequencies, bool dynamics) const {
    LUMO_PRCOPT_S opt = sim_static::options(systems);
    opt.mode = LUMO_PMODE_KINEMA;
    opt.freq_count = frequencies;
    opt.dynamics = dynamics;
    for (int i = 0; i < 3; ++i) opt.base_pos[i] = base[i];
    return opt;
  }
};

const ShortBaseline& short_baseline() {
  static const ShortBaseline data;
  return data;
}

// A status file in the temporary folder, opened again (emptied) before each pass outside the timing.
class StatusFile {
 public:
  explicit StatusFile(int level) : level_(level) {
    if (level_ <= 0) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/lumo_status_bench_XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) return;
    close(fd);
    path_ = path;
  }
  ~StatusFile() {
    if (path_.empty()) return;
    LUMO_rtkclosestat();
    unlink(path_.c_str());
  }
  StatusFile(const StatusFile&) = delete;
  StatusFile& operator=(const StatusFile&) = delete;

  bool failed() const { return level_ > 0 && path_.empty(); }
  bool reopen() const { return level_ <= 0 || LUMO_rtkopenstat(path_.c_str(), level_) == 1; }

 private:
  int level_;
  std::string path_;
};

void run_passes(benchmark::State& state, int systems, int frequencies, int status_level = kNoStatus,
                bool dynamics = false) {
  const ShortBaseline& data = short_baseline();
  const sim_static::GalileoSelection fnav(sim_static::GalileoSelection::kFnavOnly);
  const LUMO_PRCOPT_S opt = data.options(systems, frequencies, dynamics);
  const StatusFile status(status_level);
  if (status.failed()) {
    state.SkipWithError("no temporary status file");
    return;
  }
  auto rtk = std::make_unique<LUMO_RTK_S>();
  int64_t fixed = 0, epochs = 0;
  for (auto _ : state) {
    if (status_level > kNoStatus) {
      state.PauseTiming();
      const bool opened = status.reopen();
      state.ResumeTiming();
      if (!opened) {
        state.SkipWithError("the status file did not open");
        break;
      }
    }
    LUMO_rtkinit(rtk.get(), &opt);
    for (const sim_static::Records& epoch : data.epochs) {
      LUMO_rtkpos(rtk.get(), epoch.data(), static_cast<int>(epoch.size()), &data.data.nav());
      fixed += rtk->sol.status == LUMO_SOLQ_FIX;
      ++epochs;
    }
    LUMO_rtkfree(rtk.get());
  }
  if (fixed != epochs) state.SkipWithError("an epoch was not fixed");
  state.SetItemsProcessed(epochs);
}

void BM_RtkposKinematicThreeSystems(benchmark::State& state) { run_passes(state, kGnss, 2); }
BENCHMARK(BM_RtkposKinematicThreeSystems)->Unit(benchmark::kMillisecond);

void BM_RtkposKinematicThreeSystemsStatusLevel2(benchmark::State& state) {
  run_passes(state, kGnss, 2, kStatusWithSatellites);
}
BENCHMARK(BM_RtkposKinematicThreeSystemsStatusLevel2)->Unit(benchmark::kMillisecond);

void BM_RtkposKinematicGpsOneFrequency(benchmark::State& state) { run_passes(state, LUMO_SYS_GPS, 1); }
BENCHMARK(BM_RtkposKinematicGpsOneFrequency)->Unit(benchmark::kMillisecond);

void BM_RtkposKinematicThreeSystemsDynamics(benchmark::State& state) { run_passes(state, kGnss, 2, kNoStatus, true); }
BENCHMARK(BM_RtkposKinematicThreeSystemsDynamics)->Unit(benchmark::kMillisecond);

// The float double differences and their covariance of the second epoch (the first with Galileo) solved alone:
// per system and frequency the first satellite the engine fixed against every other one it fixed.
void BM_LambdaOneEpoch(benchmark::State& state) {
  const ShortBaseline& data = short_baseline();
  const sim_static::GalileoSelection fnav(sim_static::GalileoSelection::kFnavOnly);
  const LUMO_PRCOPT_S opt = data.options(kGnss, 2, false);
  auto rtk = std::make_unique<LUMO_RTK_S>();
  LUMO_rtkinit(rtk.get(), &opt);
  const sim_static::Records& epoch = data.epochs[1];  // the first with Galileo
  LUMO_rtkpos(rtk.get(), epoch.data(), static_cast<int>(epoch.size()), &data.data.nav());
  const int nx = rtk->state_count, na = rtk->real_state_count;
  std::vector<std::pair<int, int>> pairs;
  for (int sys : {LUMO_SYS_GPS, LUMO_SYS_GAL, LUMO_SYS_BDS}) {
    for (int f = 0; f < opt.freq_count; ++f) {
      int ref = -1;
      for (int sat = 1; sat <= LUMO_MAXSAT; ++sat) {
        if (rtk->ssat[sat - 1].system != sys || rtk->ssat[sat - 1].fix[f] < 2) continue;
        const int state = na + LUMO_MAXSAT * f + sat - 1;
        if (ref < 0) {
          ref = state;
        } else {
          pairs.emplace_back(ref, state);
        }
      }
    }
  }
  const int nb = static_cast<int>(pairs.size());
  std::vector<double> y(nb), Q(static_cast<size_t>(nb) * nb), F(2 * static_cast<size_t>(nb)), s(2);
  auto p = [&](int i, int j) { return rtk->P[i + static_cast<size_t>(j) * nx]; };
  for (int a = 0; a < nb; ++a) {
    y[a] = rtk->x[pairs[a].first] - rtk->x[pairs[a].second];
    for (int b = 0; b < nb; ++b) {
      Q[a + static_cast<size_t>(b) * nb] = p(pairs[a].first, pairs[b].first) - p(pairs[a].first, pairs[b].second) -
                                           p(pairs[a].second, pairs[b].first) + p(pairs[a].second, pairs[b].second);
    }
  }
  LUMO_rtkfree(rtk.get());
  int failed = 0;
  for (auto _ : state) {
    failed += LUMO_lambda(nb, 2, y.data(), Q.data(), F.data(), s.data()) != 0;
    benchmark::DoNotOptimize(F.data());
  }
  if (failed) state.SkipWithError("LUMO_lambda failed");
  state.counters["ambiguities"] = nb;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LambdaOneEpoch)->Unit(benchmark::kMicrosecond);

}  // namespace

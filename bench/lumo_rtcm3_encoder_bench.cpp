// RTCM 3 frames through LUMO_gen_rtcm3 (payload, length and CRC-24Q) from the simulated static data set as the
// RINEX reader gives it: MSM7 and MSM4 of GPS, GLONASS, Galileo and BeiDou per epoch, GPS 1004 per epoch, and
// 1019 for every GPS ephemeris.
#include "../lumo/tests/support/rtcm3_streams.hpp"
#include "lumo_rinex.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string sim_path(const std::string& name) { return std::string(LUMO_TEST_DATA_DIR) + "/sim-static/" + name; }

// The observation file's epochs (first record and count) and the navigation files in file order.
struct SimStatic {
  LUMO_OBS_S obs{};
  LUMO_NAV_S nav{};
  std::vector<std::pair<int, int>> epochs;

  SimStatic() {
    LUMO_readrnxt(sim_path("Iono-none_tropo-none/Spirent_RINEX_MO.obs").c_str(), 1, {}, {}, 0.0, "", &obs, nullptr,
                  nullptr);
    for (const char* file : {"Spirent_RINEX_GN.23N", "Spirent_RINEX_RN.23G", "Spirent_RINEX_EN.23L",
                             "Spirent_RINEX_CN.23C"}) {
      LUMO_readrnxt(sim_path(file).c_str(), 1, {}, {}, 0.0, "", nullptr, &nav, nullptr);
    }
    for (int first = 0, end = 0; first < obs.n; first = end) {
      while (end < obs.n && LUMO_timediff(obs.data[end].time, obs.data[first].time) == 0.0) ++end;
      epochs.emplace_back(first, end - first);
    }
  }
  ~SimStatic() {
    std::free(obs.data);
    std::free(nav.eph);
    std::free(nav.geph);
    std::free(nav.seph);
  }
};

const SimStatic& sim() {
  static const SimStatic s;
  return s;
}

// Frames of every epoch: for each epoch the record points at the epoch's observations; make(record) writes
// the epoch's frames and gives their count. GLONASS channels come from the channel table.
template <typename Make>
void run_epochs(benchmark::State& state, Make make) {
  const SimStatic& s = sim();
  rtcm3_streams::Record r;
  for (int i = 0; i < s.nav.ng; ++i) {
    int slot = 0;
    if (LUMO_satsys(s.nav.geph[i].sat, &slot) == LUMO_SYS_GLO) r->nav.glo_fcn[slot - 1] = s.nav.geph[i].frq + 8;
  }
  LUMO_OBS_DATA_S* own = r->obs.data;
  int64_t frames = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const auto& [first, count] : s.epochs) {
      r->obs.data = s.obs.data + first;
      r->obs.n = count;
      r->time = s.obs.data[first].time;
      frames += make(r.get(), bytes);
    }
  }
  r->obs.data = own;
  r->obs.n = 0;
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["bytes/frame"] = static_cast<double>(bytes) / static_cast<double>(frames);
}

int generate(LUMO_RTCM_S* r, int type, int sync, int64_t& bytes) {
  const int written = LUMO_gen_rtcm3(r, type, 0, sync);
  benchmark::DoNotOptimize(r->buff);
  bytes += r->nbyte;
  return written;
}

void msm_epochs(benchmark::State& state, int msm) {
  const int systems[] = {LUMO_SYS_GPS, LUMO_SYS_GLO, LUMO_SYS_GAL, LUMO_SYS_BDS};
  run_epochs(state, [msm, &systems](LUMO_RTCM_S* r, int64_t& bytes) {
    int frames = 0;
    for (int k = 0; k < 4; ++k) frames += generate(r, rtcm3_streams::msm_number(systems[k], msm), k < 3, bytes);
    return frames;
  });
}

void BM_EncodeMsm7(benchmark::State& state) { msm_epochs(state, 7); }
BENCHMARK(BM_EncodeMsm7);

void BM_EncodeMsm4(benchmark::State& state) { msm_epochs(state, 4); }
BENCHMARK(BM_EncodeMsm4);

void BM_Encode1004(benchmark::State& state) {
  run_epochs(state, [](LUMO_RTCM_S* r, int64_t& bytes) { return generate(r, 1004, 0, bytes); });
}
BENCHMARK(BM_Encode1004);

void BM_Encode1019(benchmark::State& state) {
  const SimStatic& s = sim();
  rtcm3_streams::Record r;
  int64_t frames = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    for (int i = 0; i < s.nav.n; ++i) {
      const LUMO_EPH_S& eph = s.nav.eph[i];
      if (LUMO_satsys(eph.sat, nullptr) != LUMO_SYS_GPS) continue;
      r->nav.eph[eph.sat - 1] = eph;
      r->ephsat = eph.sat;
      frames += generate(r.get(), 1019, 0, bytes);
    }
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Encode1019);

}  // namespace

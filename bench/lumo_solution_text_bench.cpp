// Solution text over a day: LUMO_outsols writing a day of 1 Hz solutions (latitude/longitude/height with
// velocity, calendar time), LUMO_readsol reading that file, LUMO_readsol over a day at 10 Hz (864,000 lines,
// one pass), and LUMO_readsolstat over a day's level-2 status file (1 Hz, eight satellites). The files are
// written once into a temporary folder, page-cached, and removed at the end.
#include "lumo_rtk.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace solution_text_bench {

constexpr int kDay = 86400;
constexpr int kTenHertzDay = 10 * kDay;
constexpr int kWeek = 2244;
constexpr int kStatusSatellites = 8;
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// A solution of second i (tenths at 10 Hz) near a fixed point, with covariances and a velocity.
LUMO_SOL_S solution(int i, double rate) {
  LUMO_SOL_S sol{};
  sol.time = LUMO_gpst2time(kWeek, i / rate);
  const double wobble = std::sin(i * 0.001);
  const double pos[3] = {(35.5 + 1e-6 * wobble) * kDeg, (139.75 - 1e-6 * wobble) * kDeg, 50.0 + 0.01 * wobble};
  LUMO_pos2ecef(pos, sol.pos_vel);
  const double enu[3] = {0.01 * wobble, -0.02 * wobble, 0.001};
  LUMO_enu2ecef(pos, enu, sol.pos_vel + 3);
  const float cov[6] = {0.0004f, 0.0009f, 0.0016f, -0.0001f, 0.00005f, 0.00002f};
  for (int k = 0; k < 6; ++k) sol.pos_cov[k] = sol.vel_cov[k] = cov[k];
  sol.status = static_cast<uint8_t>(i % 7 == 0 ? LUMO_SOLQ_FLOAT : LUMO_SOLQ_FIX);
  sol.sat_count = 14;
  sol.age = 1.0f;
  sol.ratio = 12.5f;
  return sol;
}

LUMO_SOLOPT_S day_options(int out_vel) {
  LUMO_SOLOPT_S opt = LUMO_solopt_default;
  opt.out_vel = out_vel;
  return opt;
}

// The files of the benchmarks, written when first asked for.
class DayFiles {
 public:
  static DayFiles& get() {
    static DayFiles files;
    return files;
  }
  ~DayFiles() { std::filesystem::remove_all(folder_); }
  const std::string& one_hertz() {
    if (one_hertz_.empty()) one_hertz_ = write_solutions("day.pos", kDay, 1.0, 1);
    return one_hertz_;
  }
  const std::string& ten_hertz() {
    if (ten_hertz_.empty()) ten_hertz_ = write_solutions("day10.pos", kTenHertzDay, 10.0, 0);
    return ten_hertz_;
  }
  const std::string& status() {
    if (status_.empty()) status_ = write_status("day.stat");
    return status_;
  }

 private:
  DayFiles() {
    char name[] = "/tmp/lumo_solution_bench_XXXXXX";
    folder_ = mkdtemp(name);
  }
  std::string write_solutions(const char* name, int count, double rate, int out_vel) {
    const std::string path = folder_ + "/" + name;
    FILE* fp = std::fopen(path.c_str(), "wb");
    const LUMO_SOLOPT_S opt = day_options(out_vel);
    LUMO_outsolhead(fp, &opt);
    for (int i = 0; i < count; ++i) {
      const LUMO_SOL_S sol = solution(i, rate);
      LUMO_outsol(fp, &sol, nullptr, &opt);
    }
    std::fclose(fp);
    return path;
  }
  std::string write_status(const char* name) {
    const std::string path = folder_ + "/" + name;
    FILE* fp = std::fopen(path.c_str(), "wb");
    for (int i = 0; i < kDay; ++i) {
      std::fprintf(fp, "$POS,%d,%.3f,5,-3957199.1234,3310199.5678,3737711.9012,0.0000,0.0000,0.0000\n", kWeek,
                   static_cast<double>(i));
      std::fprintf(fp, "$VELACC,%d,%.3f,5,0.0010,-0.0020,0.0030,0.00000,0.00000,0.00000,0.0000,0.0000,0.0000,"
                   "0.00000,0.00000,0.00000\n", kWeek, static_cast<double>(i));
      std::fprintf(fp, "$CLK,%d,%.3f,5,1,1234.567,0.000,0.000,0.000\n", kWeek, static_cast<double>(i));
      for (int s = 1; s <= kStatusSatellites; ++s) {
        std::fprintf(fp, "$SAT,%d,%.3f,G%02d,1,%.1f,%.1f,%.4f,%.4f,1,%.1f,0,0,%d,0,0,0\n", kWeek,
                     static_cast<double>(i), s * 3, 45.0 * s, 10.0 + 9.0 * s, 0.1234 * s, 0.0, 38.0 + s, i);
      }
    }
    std::fclose(fp);
    return path;
  }

  std::string folder_, one_hertz_, ten_hertz_, status_;
};

void BM_WriteDayOfSolutions(benchmark::State& state) {
  std::vector<LUMO_SOL_S> sols;
  for (int i = 0; i < kDay; ++i) sols.push_back(solution(i, 1.0));
  const LUMO_SOLOPT_S opt = day_options(1);
  std::vector<char> text(LUMO_SOLTEXT_MAX);
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const LUMO_SOL_S& sol : sols) bytes += LUMO_outsols(text.data(), &sol, nullptr, &opt);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(bytes);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(kDay) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteDayOfSolutions)->Unit(benchmark::kMillisecond);

void read_solutions(benchmark::State& state, const std::string& path) {
  char* paths[] = {const_cast<char*>(path.c_str())};
  auto buffer = std::make_unique<LUMO_SOLBUF_S>();
  int64_t lines = 0;
  for (auto _ : state) {
    if (!LUMO_readsol(paths, 1, buffer.get())) state.SkipWithError("nothing read");
    lines += buffer->count;
    LUMO_freesolbuf(buffer.get());
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

void BM_ReadDayOfSolutions(benchmark::State& state) { read_solutions(state, DayFiles::get().one_hertz()); }
BENCHMARK(BM_ReadDayOfSolutions)->Unit(benchmark::kMillisecond);

void BM_ReadDayOfSolutionsAt10Hz(benchmark::State& state) { read_solutions(state, DayFiles::get().ten_hertz()); }
BENCHMARK(BM_ReadDayOfSolutionsAt10Hz)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadDayOfStatus(benchmark::State& state) {
  std::string path = DayFiles::get().status();
  char* paths[] = {&path[0]};
  LUMO_SOLSTATBUF_S buffer{};
  int64_t records = 0;
  for (auto _ : state) {
    if (!LUMO_readsolstat(paths, 1, &buffer)) state.SkipWithError("nothing read");
    records += buffer.count;
    LUMO_freesolstatbuf(&buffer);
  }
  constexpr double kLinesPerRecord = (3.0 + kStatusSatellites) / kStatusSatellites;
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(records) * kLinesPerRecord, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadDayOfStatus)->Unit(benchmark::kMillisecond);

}  // namespace solution_text_bench

// Scene statistics on epoch lists built here: the data rate, scene windows, the limits and the sums.
#include "qc_time.h"
#include "scene_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kGps = 1;

// GPS seconds of a UTC time of 2023-01-08.
double gpsOf(double hour, double minute, double second) {
  const double ep[6] = {2023, 1, 8, hour, minute, second};
  const gtime t = utc2gpst(epoch2time(ep));
  return static_cast<double>(t.time) + t.sec;
}

nolvex::SQcFreqResult slot(double snr, double cp, double pr, uint8_t slip = 0) {
  nolvex::SQcFreqResult r;
  r.snr = snr;
  r.cpResidual = cp;
  r.prResidual = pr;
  r.slip = slip;
  r.prFourthDiff = -0.5;
  r.dopplerResidual = 0.25;
  return r;
}

// count epochs from `start` every `step` seconds, one GPS satellite with the three slots given.
nolvex::SQcResultList epochs(double start, double step, int count, const std::array<nolvex::SQcFreqResult, 3>& bands,
                             double elevation = 45.0) {
  nolvex::SQcResultList list;
  for (int i = 0; i < count; ++i) {
    nolvex::SQcDynamicDataEpoch e;
    e.time = start + i * step;
    nolvex::SQcSatResult sat;
    sat.elevation = elevation;
    sat.freq = bands;
    e.systems[kGps][5] = sat;
    list.push_back(e);
  }
  return list;
}

const std::array<nolvex::SQcFreqResult, 3> kPlain = {slot(40, 0.01, -0.4), slot(0, 0, 0), slot(30, 0.02, 0.2)};

struct Reported {
  std::vector<std::pair<dv::scene_jsons, dv::sqc_dyn_qa_stat_s>> scenes;
};

Reported run(const std::vector<dv::scene_jsons>& scenes, const nolvex::SQcResultList& list,
             const dv::rtcm_stas_limits& limits = {}) {
  Reported r;
  sceneStatistics(scenes, limits, list, [&](dv::scene_jsons s, dv::sqc_dyn_qa_stat_s st) {
    r.scenes.emplace_back(std::move(s), std::move(st));
  });
  return r;
}

dv::scene_jsons scene(int index, const char* begin, const char* end) {
  dv::scene_jsons s;
  s.index = index;
  s.scene = "s" + std::to_string(index);
  s.begin_time = begin;
  s.end_time = end;
  return s;
}

TEST(AnalysisStatistics, DataRate) {
  const struct {
    const char* name;
    std::vector<double> times;
    uint16_t rate;
    double diff;
  } cases[] = {
      {"10 Hz", {0.0, 0.1, 0.2}, 10, 0.1},
      {"after a 3 s gap", {0.0, 3.0, 4.0, 5.0}, 1, 1.0},
      {"equal times", {7.0, 7.0, 7.0}, 0, 0.0},
      {"one epoch", {7.0}, 0, 0.0},
      {"only long gaps", {0.0, 300.0, 600.0}, 0, 300.0},
  };
  for (const auto& c : cases) {
    nolvex::SQcResultList list;
    for (double t : c.times) list.push_back({1e9 + t, {}});
    double diff = -1;
    EXPECT_EQ(dataRate(list, &diff), c.rate) << c.name;
    EXPECT_NEAR(diff, c.diff, 1e-6) << c.name;
  }
}

TEST(AnalysisStatistics, SceneWindows) {
  const double day = 1673136000.0;                    // UTC 2023-01-08 00:00:00
  const double w = day + 8 * 3600 + 5 * 60 + 7.25;  // 08:05:07.25
  const struct {
    const char* text;
    bool window;
    double at;
  } cases[] = {
      {"080000", true, day + 8 * 3600}, {"08 00 00", true, day + 8 * 3600}, {"0930", true, day + 8 * 3600 + 9 * 60 + 30},
      {"15", true, day + 8 * 3600 + 5 * 60 + 15},
      {"08:00:00", false, 0}, {"08000", false, 0}, {"", false, 0}, {"   ", false, 0}, {"012308080000", false, 0},
  };
  for (const auto& c : cases) {
    double at = -1;
    EXPECT_EQ(sceneTime(c.text, w, &at), c.window) << c.text;
    if (c.window) {
      EXPECT_EQ(at, c.at) << c.text;
    }
  }
  double at = 0;
  ASSERT_TRUE(sceneTime("10080000", w, &at));  // day 10 of the month, 08:00:00
  EXPECT_EQ(at, day + 2 * 86400 + 8 * 3600);
}

TEST(AnalysisStatistics, TenMinutesAtOneHertz) {
  const nolvex::SQcResultList list = epochs(gpsOf(7, 59, 0), 1.0, 12 * 60, kPlain);
  const Reported r = run({scene(0, "080000", "080959")}, list);
  ASSERT_EQ(r.scenes.size(), 1u);
  const dv::sqc_dyn_qa_stat_s& s = r.scenes[0].second;
  EXPECT_EQ(s.rate_hz, 1);
  EXPECT_EQ(s.last_time - s.first_time, 599.0);
  EXPECT_EQ(s.expected_epochs, 600);
  EXPECT_EQ(r.scenes[0].first.end - r.scenes[0].first.begin, 599.0);
  const dv::sqc_sat_acc& acc = s.systems.at(kGps).at(5);
  EXPECT_EQ(acc[0].epochs, 600);
  EXPECT_EQ(acc[0].cp_count, 600);
  EXPECT_NEAR(acc[0].cp_values[0], 0.01 * 190, 1e-12);
  EXPECT_NEAR(acc[2].cp_values[0], 0.02 * 120, 1e-12);
  EXPECT_EQ(acc[0].pr_values[0], 0.4);
  EXPECT_EQ(acc[0].pr4_values[0], 0.5);
  EXPECT_NEAR(acc[0].snr_sum, 600 * 40.0, 1e-9);
  EXPECT_EQ(acc[1].epochs, 600);  // an SNR of 0 counts the epoch only
  EXPECT_EQ(acc[1].snr_count + acc[1].pr_count + acc[1].cp_count + acc[1].dop_count, 0);
  EXPECT_EQ(acc[0].first_seen, s.first_time);
  EXPECT_EQ(acc[0].last_seen, s.last_time);
}

TEST(AnalysisStatistics, LimitsAndSlips) {
  dv::rtcm_stas_limits limits;
  limits.snr_enable = true;
  limits.snr_min = 35;
  limits.pseudo_residual_enable = true;
  limits.pseudo_residual_max = 0.5;
  const std::array<nolvex::SQcFreqResult, 3> bands = {slot(40, 0.01, -0.6), slot(38, 0.01, 0.3, 1), slot(30, 0.02, 0.2)};
  const Reported r = run({scene(0, "080000", "080009")}, epochs(gpsOf(8, 0, 0), 1.0, 10, bands), limits);
  ASSERT_EQ(r.scenes.size(), 1u);
  const dv::sqc_sat_acc& acc = r.scenes[0].second.systems.at(kGps).at(5);
  EXPECT_EQ(acc[0].pr_count, 0);   // above the pseudorange limit
  EXPECT_EQ(acc[0].cp_count, 10);
  EXPECT_EQ(acc[1].slip_count, 10);  // a slip never reaches the carrier sums
  EXPECT_EQ(acc[1].cp_count, 0);
  EXPECT_EQ(acc[1].pr_count, 10);
  EXPECT_EQ(acc[2].epochs, 10);      // below the SNR limit: the epoch only
  EXPECT_EQ(acc[2].snr_count, 0);

  dv::rtcm_stas_limits high;
  high.elevation_enable = true;
  high.elevation_min = 50;
  const Reported low = run({scene(0, "080000", "080009")}, epochs(gpsOf(8, 0, 0), 1.0, 10, kPlain, 45.0), high);
  ASSERT_EQ(low.scenes.size(), 1u);
  EXPECT_TRUE(low.scenes[0].second.systems.empty());
}

TEST(AnalysisStatistics, OverlappingScenesBothReceiveTheOverlapAndMidnightHoldsNothing) {
  const nolvex::SQcResultList list = epochs(gpsOf(8, 0, 0), 1.0, 30, kPlain);
  const Reported r = run({scene(0, "080000", "080019"), scene(1, "080010", "080029"), scene(2, "235950", "000010"),
                          scene(3, "08:00:00", "080029"), scene(4, "080000", "")},
                         list);
  ASSERT_EQ(r.scenes.size(), 2u);
  EXPECT_EQ(r.scenes[0].first.index, 0);
  EXPECT_EQ(r.scenes[0].second.systems.at(kGps).at(5)[0].epochs, 20);
  EXPECT_EQ(r.scenes[1].first.index, 1);
  EXPECT_EQ(r.scenes[1].second.systems.at(kGps).at(5)[0].epochs, 20);
}

}  // namespace

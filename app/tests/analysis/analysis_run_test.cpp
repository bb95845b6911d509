// A whole quality check on the simulated static recordings: the rover with the broadcast atmosphere against the
// base without it leaves the atmosphere's double differences; the base against itself leaves nothing.
#include "analysis_recordings.hpp"
#include "qc_driver.h"
#include "sim_static.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace {

constexpr double kC = 299792458.0;
constexpr double kGpsEpoch1970 = 315964800.0;  // 1980-01-06 in seconds since 1970
constexpr int kDataWeek = 2244;
constexpr int kSysGps = 1, kSysGal = 8, kSysBds = 32;
constexpr int kFirstPrqdEpoch = 4;  // PRQD needs four earlier epochs of the satellite

struct Outcome {
  std::vector<nolvex::SQcDynamicDataEpoch> epochs;
  std::vector<std::pair<dv::scene_jsons, dv::sqc_dyn_qa_stat_s>> scenes;
  std::vector<double> progress;
};

Outcome run(const dv::rtcm_stas_param& param) {
  Outcome out;
  rtcmQcRun(
      &param, [&](double p) { out.progress.push_back(p); },
      [&](const nolvex::SQcResultList* list) { out.epochs.assign(list->begin(), list->end()); },
      [&](dv::scene_jsons s, dv::sqc_dyn_qa_stat_s stat) { out.scenes.emplace_back(std::move(s), std::move(stat)); });
  return out;
}

dv::rtcm_stas_param params(const test_files::TempFolder& reports, int type) {
  dv::rtcm_stas_param p = analysis_recordings::runOf(sim_static::truth_ecef(), reports.path(), type);
  p.time_tag = "2024-03-01 090507";
  p.qc_name = "qc-2024-03-01 090507.qc";
  return p;
}

// Lines of a time file; each must end in CR LF and carry the data's week.
std::vector<std::string> timeLines(const std::string& path) {
  const std::string text = test_files::read_file(path);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(text.substr(start, at - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last CR LF";
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.substr(line.size() - 5), "," + std::to_string(kDataWeek)) << line;
  }
  return lines;
}

const char* truthSystem(int sys) { return sys == kSysGps ? "GPS" : sys == kSysGal ? "GALILEO" : "BeiDou"; }

TEST(AnalysisRun, DynamicLeavesTheAtmosphereOfTheTruth) {
  const test_files::TempFolder reports;
  const Outcome r = run(params(reports, rtcm_analysis::Dynamic));
  ASSERT_EQ(r.epochs.size(), static_cast<size_t>(analysis_recordings::kEpochs));
  EXPECT_EQ(timeLines(reports / "2024-03-01 090507_ms_time.csv").size(), r.epochs.size());
  EXPECT_EQ(timeLines(reports / "2024-03-01 090507_bs_time.csv").size(), r.epochs.size());
  ASSERT_FALSE(r.progress.empty());
  EXPECT_EQ(r.progress.back(), 1.0);

  std::map<std::tuple<long, std::string, int>, double> atmosphere;
  for (const sim_static::SatRow& row : sim_static::read_sat_data(analysis_recordings::kKlobuchar)) {
    atmosphere[{std::lround(row.gps_seconds), row.system, row.sat_id}] = (row.iono_delay + row.tropo_delay) * kC;
  }
  // The difference of two satellites' residuals is the difference of their atmosphere: the reference
  // satellite drops out.
  int compared = 0;
  for (const nolvex::SQcDynamicDataEpoch& epoch : r.epochs) {
    const long tow = std::lround(std::fmod(epoch.time - kGpsEpoch1970, 604800.0));
    for (const auto& [sys, sats] : epoch.systems) {
      ASSERT_TRUE(sys == kSysGps || sys == kSysGal || sys == kSysBds) << sys;
      const auto first = sats.begin();
      const double a0 = atmosphere.at({tow, truthSystem(sys), first->first});
      for (const auto& [prn, sat] : sats) {
        const double a = atmosphere.at({tow, truthSystem(sys), prn});
        EXPECT_NEAR(sat.freq[0].prResidual - first->second.freq[0].prResidual, a - a0, 0.005)
            << sys << " " << int{prn} << " " << tow;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 1000);
  const std::string qc = test_files::read_file(reports / "qc-2024-03-01 090507.qc");
  EXPECT_NE(qc.find("$G,DD,PRRES1"), std::string::npos);
  EXPECT_NE(qc.find("$E,DD,PRRES1"), std::string::npos);
  EXPECT_NE(qc.find("$C,DD,PRRES1"), std::string::npos);

  // The 5-minute spacing gives no data rate; the one scene holds every epoch.
  ASSERT_EQ(r.scenes.size(), 1u);
  EXPECT_EQ(r.scenes[0].second.rate_hz, 0);
  EXPECT_EQ(r.scenes[0].second.expected_epochs, 0);
  EXPECT_EQ(r.scenes[0].second.last_time - r.scenes[0].second.first_time, 4 * 3600.0);
}

TEST(AnalysisRun, ZeroBaselineOfOneRecordingLeavesNoResidual) {
  const test_files::TempFolder reports;
  const Outcome r = run(params(reports, rtcm_analysis::ZeroBaseLine));
  ASSERT_EQ(r.epochs.size(), static_cast<size_t>(analysis_recordings::kEpochs));
  int residuals = 0;
  for (size_t k = 0; k < r.epochs.size(); ++k) {
    bool prqd = false;
    for (const auto& [sys, sats] : r.epochs[k].systems) {
      for (const auto& [prn, sat] : sats) {
        for (const nolvex::SQcFreqResult& f : sat.freq) {
          EXPECT_EQ(f.prResidual, 0.0);
          EXPECT_EQ(f.cpResidual, 0.0);
          EXPECT_EQ(f.dopplerResidual, 0.0);
          prqd = prqd || f.prFourthDiff != 0.0;
          ++residuals;
        }
      }
    }
    EXPECT_EQ(prqd, k >= kFirstPrqdEpoch) << "epoch " << k;
  }
  EXPECT_GT(residuals, 3000);
  EXPECT_EQ(r.scenes.size(), 1u);
}

}  // namespace

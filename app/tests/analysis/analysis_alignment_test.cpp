// The pass over rover, base and truth files: which rover epochs are paired, with or without truth, what the
// time files hold, and what happens when files are missing, empty or without ephemerides.
#include "alignment.h"
#include "analysis_recordings.hpp"
#include "analysis_run.h"
#include "analysis_test_support.hpp"
#include "qc_time.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace analysis_test;

constexpr int kWeekField = 196;  // 2244 - 2048
constexpr int kWeek = 2244;
constexpr uint32_t kTow = 36000000;  // 10:00 GPS time, ms
const std::array<double, 3> kPoint = {-481819.31349724, 5507219.95375401, 3170373.73538364};

Bytes ephemeris1019() {
  FrameBuilder f(1019);
  f.put(6, 1).put(10, kWeekField);
  for (int i = 0; i < 8; ++i) f.put(59, 0);  // the message's remaining 472 bits
  return f.frame();
}

// Epochs of one satellite at the given times of week (ms), each ended by its message.
Bytes epochs(const std::vector<uint32_t>& tows, bool withEphemeris = true) {
  Bytes out = withEphemeris ? ephemeris1019() : Bytes{};
  for (uint32_t t : tows) {
    const Bytes m = msm7(1077, t, Msm7Cell{});
    out.insert(out.end(), m.begin(), m.end());
  }
  return out;
}

double gps(uint32_t towMs) {
  const gtime t = gpst2time(kWeek, towMs / 1000.0);
  return static_cast<double>(t.time) + t.sec;
}

LUMO_TIME_S lumoTime(uint32_t towMs) { return LUMO_gpst2time(kWeek, towMs / 1000.0); }

struct Call {
  double rover, base;
  bool truth;
  std::array<double, 3> ecef;
};

struct Pass {
  int result = 0;
  std::vector<Call> calls;
  std::vector<double> progress;
  std::string roverTimes, baseTimes, errors;
};

// Writes the files (a missing optional is a file that does not exist) and runs the pass.
Pass align(const std::optional<Bytes>& rover, const std::optional<Bytes>& base, const std::optional<std::string>& truth,
           int type) {
  const test_files::TempFolder dir;
  const std::string r = dir / "rover", b = dir / "base", t = dir / "truth";
  if (rover) test_files::write_file(r, std::string(rover->begin(), rover->end()));
  if (base) test_files::write_file(b, std::string(base->begin(), base->end()));
  if (truth) test_files::write_file(t, *truth);
  Pass p;
  p.errors = captured(2, [&] {
    p.result = alignFiles(
        r, t, b, dir / "run", 0, [&](double f) { p.progress.push_back(f); },
        [&](nolvex::SNavData*, nolvex::SObsData* ro, nolvex::SObsData* ba, dv::nmea_truth_s* tr) {
          p.calls.push_back({ro->time, ba->time, tr != nullptr, tr ? tr->ecef : std::array<double, 3>{}});
        },
        type, kAlignmentBlock);
  });
  p.roverTimes = test_files::read_file(dir / "run_ms_time.csv");
  p.baseTimes = test_files::read_file(dir / "run_bs_time.csv");
  return p;
}

std::string truthAt(const std::vector<uint32_t>& tows) {
  std::string text;
  for (uint32_t t : tows) text += analysis_recordings::truthSentences(lumoTime(t), kPoint);
  return text;
}

std::vector<double> roverTimes(const Pass& p) {
  std::vector<double> out;
  for (const Call& c : p.calls) out.push_back(c.rover);
  return out;
}

TEST(AnalysisAlignment, DynamicPairsWholeSecondsZeroBaselineWithinATenthOfAMillisecond) {
  const struct {
    const char* name;
    uint32_t baseOffsetMs;
    int type;
    size_t calls;
  } cases[] = {
      {"Dynamic, same second", 500, rtcm_analysis::Dynamic, 1},
      {"Dynamic, next second", 1000, rtcm_analysis::Dynamic, 0},
      {"Zero Base Line, same time", 0, rtcm_analysis::ZeroBaseLine, 1},
      {"Zero Base Line, 1 ms apart", 1, rtcm_analysis::ZeroBaseLine, 0},
  };
  for (const auto& c : cases) {
    const Pass p = align(epochs({kTow}), epochs({kTow + c.baseOffsetMs}), truthAt({kTow}), c.type);
    EXPECT_EQ(p.result, 0) << c.name;
    ASSERT_EQ(p.calls.size(), c.calls) << c.name;
    if (c.calls) {
      EXPECT_EQ(p.calls[0].truth, c.type == rtcm_analysis::Dynamic) << c.name;
    }
  }
}

TEST(AnalysisAlignment, ABaseThatStartsLaterPairsOnlyItsOwnEpochs) {
  const Pass p = align(epochs({kTow, kTow + 1000, kTow + 2000}), epochs({kTow + 2000}),
                       truthAt({kTow, kTow + 1000, kTow + 2000}), rtcm_analysis::Dynamic);
  EXPECT_EQ(roverTimes(p), std::vector<double>{gps(kTow + 2000)});
  EXPECT_EQ(p.roverTimes,
            "2023/01/08 10:00:00.000,2244\r\n2023/01/08 10:00:01.000,2244\r\n2023/01/08 10:00:02.000,2244\r\n");
  EXPECT_EQ(p.baseTimes, "2023/01/08 10:00:02.000,2244\r\n");
}

TEST(AnalysisAlignment, TruthEpochsPairByTheirPositions) {
  // The truth moves: each rover epoch gets the position of its own truth epoch, never the one before.
  const std::array<double, 3> moved = {kPoint[0] + 100.0, kPoint[1], kPoint[2]};
  const std::string moving = analysis_recordings::truthSentences(lumoTime(kTow), kPoint) +
                             analysis_recordings::truthSentences(lumoTime(kTow + 1000), moved);
  const Pass p = align(epochs({kTow, kTow + 1000}), epochs({kTow, kTow + 1000}), moving, rtcm_analysis::Dynamic);
  ASSERT_EQ(p.calls.size(), 2u);
  EXPECT_NEAR(p.calls[0].ecef[0], kPoint[0], 0.01);
  EXPECT_NEAR(p.calls[1].ecef[0], moved[0], 0.01);

  // GGA before any valid RMC is ignored: the first epoch goes without truth.
  const std::string late = analysis_recordings::truthSentences(lumoTime(kTow), kPoint, false, true) +
                           analysis_recordings::truthSentences(lumoTime(kTow + 1000), kPoint);
  const Pass q = align(epochs({kTow, kTow + 1000}), epochs({kTow, kTow + 1000}), late, rtcm_analysis::Dynamic);
  ASSERT_EQ(q.calls.size(), 2u);
  EXPECT_FALSE(q.calls[0].truth);
  EXPECT_TRUE(q.calls[1].truth);

  // A truth file that ends early leaves the later rover epochs unpaired.
  const Pass e = align(epochs({kTow, kTow + 1000, kTow + 2000}), epochs({kTow, kTow + 1000, kTow + 2000}),
                       truthAt({kTow}), rtcm_analysis::Dynamic);
  EXPECT_EQ(roverTimes(e), std::vector<double>{gps(kTow)});
}

TEST(AnalysisAlignment, MissingFiles) {
  const Bytes some = epochs({kTow});
  const struct {
    const char* name;
    bool rover, base, truth;
    int type;
    int result;
    const char* message;
  } cases[] = {
      {"rover", false, true, true, rtcm_analysis::Dynamic, 1, "moving_station file path not exists!:"},
      {"truth", true, true, false, rtcm_analysis::Dynamic, 1, "truth_value file path not exists!:"},
      {"base", true, false, true, rtcm_analysis::ZeroBaseLine, 1, "base_station file path not exists!:"},
      {"truth, Zero Base Line", true, true, false, rtcm_analysis::ZeroBaseLine, 0, ""},
  };
  for (const auto& c : cases) {
    const Pass p = align(c.rover ? std::optional<Bytes>(some) : std::nullopt,
                         c.base ? std::optional<Bytes>(some) : std::nullopt,
                         c.truth ? std::optional<std::string>(truthAt({kTow})) : std::nullopt, c.type);
    EXPECT_EQ(p.result, c.result) << c.name;
    EXPECT_EQ(p.errors.rfind(c.message, 0), 0u) << c.name << ": " << p.errors;
    EXPECT_EQ(p.calls.size(), c.result == 0 ? 1u : 0u) << c.name;
  }
}

TEST(AnalysisAlignment, EmptyRoverAndRoverWithoutEphemeris) {
  const Pass empty = align(Bytes{}, epochs({kTow}), truthAt({kTow}), rtcm_analysis::Dynamic);
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(empty.progress, std::vector<double>{1.0});

  const Pass bare = align(epochs({kTow}, false), epochs({kTow}), truthAt({kTow}), rtcm_analysis::Dynamic);
  EXPECT_EQ(bare.result, 0);
  EXPECT_TRUE(bare.calls.empty());
  EXPECT_EQ(bare.errors, "\r\neph msg not exists!\r\n");
  EXPECT_EQ(bare.roverTimes, "");
  EXPECT_EQ(bare.baseTimes, "");
}

}  // namespace

// The engine end to end on the simulated static data set: both receivers at the
// true point, the rover with the simulator's ionosphere and troposphere and the
// reference without, so every double difference left is the atmosphere of the
// simulator's truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "qc_engine.h"
#include "qc_epoch_lines.hpp"
#include "qc_geometry.h"
#include "qc_orbits.h"
#include "qc_signals.h"
#include "qc_time.h"
#include "qc_trace.h"
#include "reference_values.hpp"
#include "sim_static.hpp"
#include "sim_static_records.hpp"

namespace {

using test_files::TempFolder;

using reference::kLightSpeed;
constexpr int kGal = 8, kFnavSetting = 1;
constexpr int kSlotGps = 0, kSlotGal = 1,
              kSlotBds = 3;  // sections of the result block
constexpr int kBeidouGeoLast = 5;  // angles compared for MEO and IGSO satellites
constexpr const char* kKlobuchar = "Iono-Klob_tropo-Saast";
constexpr const char* kNoAtmosphere = "Iono-none_tropo-none";

// A result line's fields after its label, and its seconds of week.
struct Line {
  std::string label;  // e.g. "$G,DD,PRRES1", "$G,P,REF", "$C,PRQD-L1"
  std::vector<std::string> fields;
  double tow;
};

std::vector<Line> read_lines(const std::string& path) {
  std::vector<Line> out;
  std::ifstream in(path);
  for (std::string text; std::getline(in, text);) {
    Line line;
    const size_t colon = text.rfind(':');
    line.tow = std::atof(text.c_str() + colon + 1);
    std::vector<std::string> parts = sim_static::split(text.substr(0, colon), ',');
    const size_t label_parts = parts.size() > 2 && (parts[1] == "DD" || parts[2] == "REF") ? 3 : 2;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (i < label_parts) {
        line.label += (i ? "," : "") + parts[i];
      } else {
        line.fields.push_back(parts[i]);
      }
    }
    out.push_back(line);
  }
  return out;
}

const char* truth_system(char letter) {
  switch (letter) {
    case 'G':
      return "GPS";
    case 'E':
      return "GALILEO";
    case 'C':
      return "BeiDou";
    default:
      return "";
  }
}

int section_of(char letter) { return letter == 'G' ? kSlotGps : letter == 'E' ? kSlotGal : kSlotBds; }

double slot0_wavelength(char letter) { return kLightSpeed / (letter == 'C' ? 1561.098e6 : 1575.42e6); }

double fraction(double x) { return x - std::round(x); }

// The truth rows of an atmosphere folder by (seconds of week, system, PRN).
using Truth = std::map<std::tuple<long, std::string, int>, sim_static::SatRow>;
Truth truth_of(const char* atmosphere) {
  Truth truth;
  for (const sim_static::SatRow& row : sim_static::read_sat_data(atmosphere)) {
    truth[{std::lround(row.gps_seconds), row.system, row.sat_id}] = row;
  }
  return truth;
}

class QcEngineSimStatic : public ::testing::Test {
 protected:
  void SetUp() override { setseleph(kGal, kFnavSetting); }
  void TearDown() override {
    setseleph(kGal, 0);
    tool_traceclose();
  }

  // Every epoch of the two files through the engine into one .qc file; the last
  // epoch's result block.
  qc_result_block run(int flag, const sim_static_records::Epochs& rover, const sim_static_records::Epochs& base,
                      const std::string& path, size_t epochs = SIZE_MAX) {
    nolvex_gnssInit(path.c_str());
    const std::array<double, 3> point = sim_static::truth_ecef();
    qc_result_block result{};
    for (size_t k = 0; k < rover.epochs.size() && k < epochs; ++k) {
      std::vector<obs_record> records = rover.epochs[k];
      records.insert(records.end(), base.epochs[k].begin(), base.epochs[k].end());
      const obs_set set{static_cast<int32_t>(records.size()), static_cast<int32_t>(records.size()), records.data()};
      result = qc_result_block{};
      EXPECT_EQ(nolvex_rtcmQC(flag, &set, &rover.nav, point.data(), point.data(), &result), 0);
    }
    return result;
  }

  // The pseudorange residual of band slot 0 of every satellite against its
  // reference, as the atmosphere of the truth gives it; the carrier's likewise,
  // as a fraction of a cycle.
  static void expect_atmosphere(const std::vector<Line>& lines, const Truth& truth, bool carrier) {
    std::map<char, int> reference;
    int compared = 0;
    for (const Line& line : lines) {
      const char letter = line.label[1];
      if (line.label.find(carrier ? ",L,REF" : ",P,REF") != std::string::npos) {
        reference[letter] = std::atoi(line.fields[0].c_str());
      }
      if (line.label.find(carrier ? "CPRES1" : "PRRES1") == std::string::npos) continue;
      const long tow = std::lround(line.tow);
      const int prn = std::atoi(line.fields[0].c_str());
      const auto sat = truth.find({tow, truth_system(letter), prn});
      const auto ref = truth.find({tow, truth_system(letter), reference[letter]});
      ASSERT_TRUE(sat != truth.end() && ref != truth.end()) << line.label << " " << prn << " " << tow;
      const double value = std::atof(line.fields[1].c_str());
      if (carrier) {
        const double s = (-sat->second.iono_delay + sat->second.tropo_delay) * kLightSpeed;
        const double r = (-ref->second.iono_delay + ref->second.tropo_delay) * kLightSpeed;
        EXPECT_LT(std::fabs(fraction(value - fraction((s - r) / slot0_wavelength(letter)))), 0.01)
            << line.label << " " << prn << " " << tow;
      } else {
        const double s = (sat->second.iono_delay + sat->second.tropo_delay) * kLightSpeed;
        const double r = (ref->second.iono_delay + ref->second.tropo_delay) * kLightSpeed;
        EXPECT_NEAR(value, s - r, 0.003) << line.label << " " << prn << " " << tow;
      }
      ++compared;
    }
    EXPECT_GT(compared, 1000);
  }
};

TEST_F(QcEngineSimStatic, RoverAgainstReferenceLeavesTheAtmosphere) {
  const sim_static_records::Epochs rover(kKlobuchar, 1), base(kNoAtmosphere, 2);
  const TempFolder dir;
  const qc_result_block last = run(1, rover, base, dir / "run.qc");
  const std::vector<Line> lines = read_lines(dir / "run.qc");
  const Truth truth = truth_of(kKlobuchar);
  expect_atmosphere(lines, truth, false);
  expect_atmosphere(lines, truth, true);

  // The last epoch's lines again in the result block, by PRN, with angles in
  // degrees.
  const double last_tow = lines.back().tow;
  int checked = 0;
  for (const Line& line : lines) {
    if (line.tow != last_tow || line.label.find("PRRES1") == std::string::npos) continue;
    const int prn = std::atoi(line.fields[0].c_str());
    const qc_sat_result& r = last.sats[section_of(line.label[1])][prn - 1];
    EXPECT_EQ(r.prn, prn);
    EXPECT_NEAR(r.band[0].pseudorange, std::atof(line.fields[1].c_str()), 0.0005);
    const sim_static::SatRow& row = truth.at({std::lround(line.tow), truth_system(line.label[1]), prn});
    if (line.label[1] == 'C' && prn <= kBeidouGeoLast) continue;
    EXPECT_NEAR(r.elevation, row.elevation * 57.29577951308232, 0.01) << prn;
    EXPECT_NEAR(std::remainder(r.azimuth - row.azimuth * 57.29577951308232, 360.0), 0.0, 0.01) << prn;
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

TEST_F(QcEngineSimStatic, ZeroBaselineLeavesTheSameAtmosphereWithoutGeometry) {
  const sim_static_records::Epochs rover(kKlobuchar, 1), base(kNoAtmosphere, 2);
  const TempFolder dir;
  run(0, rover, base, dir / "zero.qc");
  expect_atmosphere(read_lines(dir / "zero.qc"), truth_of(kKlobuchar), false);
}

TEST_F(QcEngineSimStatic, ZeroBaselineOfOneFileAgainstItself) {
  const sim_static_records::Epochs rover(kNoAtmosphere, 1), base(kNoAtmosphere, 2);
  const TempFolder dir;
  run(0, rover, base, dir / "same.qc");
  const std::vector<Line> lines = read_lines(dir / "same.qc");

  // Every double difference vanishes.
  int residuals = 0;
  for (const Line& line : lines) {
    if (line.label.find(",DD,") == std::string::npos) continue;
    EXPECT_EQ(line.fields[1], "0.000") << line.label;
    ++residuals;
  }
  EXPECT_GT(residuals, 3000);

  // PRQD and DLGF from the fifth epoch on, over the rover's own observations of
  // the last four (three) epochs.
  std::map<std::pair<long, int>, const obs_record*> records;  // by (seconds of week, satellite)
  std::vector<long> tows;
  for (const std::vector<obs_record>& epoch : rover.epochs) {
    tows.push_back(std::lround(time2gpst(epoch[0].time, nullptr)));
    for (const obs_record& o : epoch) records[{tows.back(), o.sat}] = &o;
  }
  int prqd = 0, dlgf = 0;
  for (const Line& line : lines) {
    const bool is_prqd = line.label.find("PRQD-L1") != std::string::npos;
    const bool is_dlgf = line.label.find("DLGF-L1L2") != std::string::npos;
    if (!is_prqd && !is_dlgf) continue;
    const size_t k = std::find(tows.begin(), tows.end(), std::lround(line.tow)) - tows.begin();
    ASSERT_GE(k, 4u) << "statistics before the fifth epoch";
    const char letter = line.label[1];
    const int sys = letter == 'G' ? 0x01 : letter == 'E' ? 0x08 : 0x20;
    const int sat = satno(sys, std::atoi(line.fields[0].c_str()));
    auto at = [&](size_t back) { return records.at({tows[k - back], sat}); };
    const double value = std::atof(line.fields[1].c_str());
    if (is_prqd) {
      EXPECT_NEAR(value, at(0)->P[0] - 3 * at(1)->P[0] + 3 * at(2)->P[0] - at(3)->P[0], 0.0006) << line.label;
      ++prqd;
    } else {
      auto g = [&](size_t back) { return at(back)->L[1] - at(back)->L[0]; };
      EXPECT_NEAR(value, (g(0) - g(1)) - (g(1) - g(2)), 0.0006) << line.label;
      ++dlgf;
    }
  }
  EXPECT_GT(prqd, 500);
  EXPECT_GT(dlgf, 300);
}

// 100 rover and 100 base records: satellite states in chunks, every record with
// its own; the repeated records change nothing, so the epoch reads as the plain
// one. So do rover records after the base records, which are not part of the
// epoch.
TEST_F(QcEngineSimStatic, AnEpochOfMoreRecordsThanOneStepHandlesAndTrailingRecords) {
  const sim_static_records::Epochs rover(kKlobuchar, 1), base(kNoAtmosphere, 2);
  const TempFolder dir;
  const qc_result_block plain = run(1, rover, base, dir / "plain.qc", 1);
  const std::string plain_lines = test_files::read_file(dir / "plain.qc");
  EXPECT_GT(std::count(plain_lines.begin(), plain_lines.end(), '\n'), 30);

  const std::vector<obs_record>& r = rover.epochs[0];
  const std::vector<obs_record>& b = base.epochs[0];
  constexpr size_t kSide = 100;
  std::vector<obs_record> padded, trailing = r;
  for (size_t i = 0; i < kSide; ++i) padded.push_back(r[i % r.size()]);
  for (size_t i = 0; i < kSide; ++i) padded.push_back(b[i % b.size()]);
  trailing.insert(trailing.end(), b.begin(), b.end());
  for (obs_record o : r) {
    o.P[0] += 100.0;
    trailing.push_back(o);
  }
  const std::array<double, 3> point = sim_static::truth_ecef();
  for (std::vector<obs_record>* records : {&padded, &trailing}) {
    nolvex_gnssInit((dir / "other.qc").c_str());
    const obs_set set{static_cast<int32_t>(records->size()), static_cast<int32_t>(records->size()), records->data()};
    qc_result_block result{};
    nolvex_rtcmQC(1, &set, &rover.nav, point.data(), point.data(), &result);
    tool_traceclose();
    EXPECT_EQ(test_files::read_file(dir / "other.qc"), plain_lines);
    EXPECT_EQ(std::memcmp(&result, &plain, sizeof plain), 0);
  }
}

// Each run writes its own complete file and starts the zero-baseline statistics
// afresh.
TEST_F(QcEngineSimStatic, ASecondRunWritesItsOwnFileAndStartsItsHistoryAfresh) {
  const sim_static_records::Epochs data(kNoAtmosphere, 1), base(kNoAtmosphere, 2);
  const TempFolder dir;
  constexpr size_t kEpochs = 6;
  run(0, data, base, dir / "first.qc", kEpochs);
  const std::string first = test_files::read_file(dir / "first.qc");
  run(0, data, base, dir / "second.qc", kEpochs);
  tool_traceclose();
  EXPECT_EQ(test_files::read_file(dir / "first.qc"), first);
  EXPECT_EQ(test_files::read_file(dir / "second.qc"), first);
  std::map<long, int> prqd_by_tow;
  for (const Line& line : read_lines(dir / "second.qc")) {
    if (line.label.find("PRQD") != std::string::npos) ++prqd_by_tow[std::lround(line.tow)];
  }
  EXPECT_EQ(prqd_by_tow.size(), kEpochs - 4);
  EXPECT_EQ(prqd_by_tow.begin()->first, std::lround(time2gpst(data.epochs[4][0].time, nullptr)));
}

}  // namespace

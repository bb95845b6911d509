// Receivers whose clocks are off. A rover or a base of the simulated two-receiver data set whose times,
// pseudoranges and phases carry a clock offset of up to a second either way is solved as with none (kinematic:
// every epoch fixed within 2 mm of the run without), and so is the simulated static receiver alone (single
// point, GPS, its clock estimate carrying the offset); a receiver whose clock is further off has no pseudorange
// taken. A base position given off the earth, or far from where its pseudoranges place it, is named in the messages
// and the epoch has no relative solution; one just within those bounds is not named.
#include "relative_support.hpp"
#include "reference_values.hpp"
#include "sim_rtk_runs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace rtk_clock_offset {

using relative_test::Engine;

constexpr int kEpochs = 10;
using reference::kLightSpeed;
// m: a rover whose clock runs ahead moves the first fix by 1.3 mm, as it always did; later fixes are the same
constexpr double kSameSolution = 2e-3;
constexpr double kSameClock = 1e-9;     // s

enum Receiver { kRover = 1, kBase = 2 };

// The receiver's records as its clock stamps them when it runs `offset` s ahead: times later, pseudoranges and
// phases longer by as much.
void clock_ahead(sim_rtk::Records& records, int receiver, double offset, const LUMO_NAV_S& nav) {
  for (LUMO_OBS_DATA_S& o : records) {
    if (o.rcv != receiver) continue;
    o.time = LUMO_timeadd(o.time, offset);
    for (int f = 0; f < LUMO_NSLOT; ++f) {
      if (o.P[f] != 0.0) o.P[f] += kLightSpeed * offset;
      if (o.L[f] != 0.0) o.L[f] += LUMO_sat2freq(o.sat, o.code[f], &nav) * offset;
    }
  }
}

struct Offset {
  Receiver receiver;
  double seconds;
};

// Offsets each side of 10 ms, of tens of milliseconds, and within and beyond a second, either way.
std::vector<Offset> offsets() {
  std::vector<Offset> all;
  for (Receiver receiver : {kRover, kBase}) {
    for (double seconds : {9.9e-3, 10.5e-3, 20e-3, 50e-3, 100e-3, 0.999, 1.1}) {
      all.push_back({receiver, seconds});
      all.push_back({receiver, -seconds});
    }
  }
  return all;
}

bool within_a_second(double seconds) { return std::fabs(seconds) < 1.0; }

class RtkClockOffset : public sim_rtk::SimRtk, public ::testing::WithParamInterface<Offset> {};

TEST_P(RtkClockOffset, SolvedAsWithoutWithinASecond) {
  const Offset& c = GetParam();
  Engine plain(sim_rtk::options(LUMO_PMODE_KINEMA, false)), off(sim_rtk::options(LUMO_PMODE_KINEMA, false));
  for (int k = 0; k < kEpochs; ++k) {
    sim_rtk::Records records = data_->epochs()[static_cast<size_t>(k)];
    plain.pos(records, data_->nav());
    clock_ahead(records, c.receiver, c.seconds, data_->nav());
    off.pos(records, data_->nav());
    const std::string at = "epoch " + std::to_string(k) + "\n" + off.messages();
    if (within_a_second(c.seconds)) {
      ASSERT_EQ(off->sol.status, LUMO_SOLQ_FIX) << at;
      const relative_test::Position p = {plain->sol.pos_vel[0], plain->sol.pos_vel[1], plain->sol.pos_vel[2]};
      EXPECT_LE(relative_test::distance(off->sol.pos_vel, p), kSameSolution) << at;
    } else {
      EXPECT_EQ(off->sol.status, LUMO_SOLQ_NONE) << at;
      const char* named = c.receiver == kRover ? "point pos error (no observation data)"
                                               : "no base station observation data for rtk";
      EXPECT_NE(off.messages().find(named), std::string::npos) << at;
    }
  }
}

std::string offset_name(const ::testing::TestParamInfo<Offset>& info) {
  const Offset& c = info.param;
  return std::string(c.receiver == kRover ? "rover_" : "base_") + (c.seconds < 0 ? "behind_" : "ahead_") +
         std::to_string(static_cast<int>(std::lround(std::fabs(c.seconds) * 1e4))) + "e_4s";
}

INSTANTIATE_TEST_SUITE_P(Offsets, RtkClockOffset, ::testing::ValuesIn(offsets()), offset_name);

class SinglePointClockOffset : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { data_ = std::make_unique<sim_static::Epochs>(sim_static::kNoAtmosphere); }
  static void TearDownTestSuite() { data_.reset(); }
  static inline std::unique_ptr<sim_static::Epochs> data_;
};

TEST_F(SinglePointClockOffset, SolvedAsWithoutWithinASecond) {
  const sim_static::GalileoSelection fnav(sim_static::GalileoSelection::kFnavOnly);
  for (double seconds : {50e-3, -50e-3, 100e-3, -100e-3, 0.999, -0.999, 1.1, -1.1}) {
    SCOPED_TRACE(seconds);
    Engine plain(sim_static::options(LUMO_SYS_GPS)), off(sim_static::options(LUMO_SYS_GPS));
    for (int k = 0; k < kEpochs; ++k) {
      sim_static::Records records = data_->epochs()[static_cast<size_t>(k)];
      plain.pos(records, data_->nav());
      clock_ahead(records, kRover, seconds, data_->nav());
      const int taken = off.pos(records, data_->nav());
      if (!within_a_second(seconds)) {
        EXPECT_EQ(taken, 0) << "epoch " << k;
        continue;
      }
      ASSERT_EQ(off->sol.status, LUMO_SOLQ_SINGLE) << "epoch " << k << "\n" << off.messages();
      const relative_test::Position p = {plain->sol.pos_vel[0], plain->sol.pos_vel[1], plain->sol.pos_vel[2]};
      EXPECT_LE(relative_test::distance(off->sol.pos_vel, p), kSameSolution) << "epoch " << k;
      EXPECT_NEAR(off->sol.clock_bias[0] - plain->sol.clock_bias[0], seconds, kSameClock) << "epoch " << k;
    }
  }
}

// A base position moved from the truth: up (negative: down), or along the surface north and east.
struct FarBase {
  const char* name;
  double up, north, east;  // m
  const char* named;       // the message that names it, or null when none may
};

const FarBase kFarBases[] = {
    {"99 km up", 99e3, 0.0, 0.0, nullptr},
    {"101 km up", 101e3, 0.0, 0.0, "base station position off the earth (height=101 km)"},
    {"99 km down", -99e3, 0.0, 0.0, nullptr},
    {"101 km down", -101e3, 0.0, 0.0, "base station position off the earth (height=-101 km)"},
    {"10 km east", 0.0, 0.0, 10e3, nullptr},
    {"1,000 km north", 0.0, 1000e3, 0.0, "base station position far off its pseudoranges"},
    {"3,000 km east", 0.0, 0.0, 3000e3, "base station position far off its pseudoranges"},
    {"6,000 km south-west", 0.0, -4243e3, -4243e3, "base station position far off its pseudoranges"},
};

class RtkFarBase : public sim_rtk::SimRtk, public ::testing::WithParamInterface<FarBase> {};

TEST_P(RtkFarBase, NamedWhenOffTheEarthOrItsPseudoranges) {
  const FarBase& c = GetParam();
  LUMO_PRCOPT_S opt = sim_rtk::options(LUMO_PMODE_KINEMA, false);
  double geodetic[3];
  LUMO_ecef2pos(opt.base_pos, geodetic);
  constexpr double kEarthRadius = 6371e3;  // m, for moves along the surface
  geodetic[0] += c.north / kEarthRadius;
  geodetic[1] += c.east / (kEarthRadius * std::cos(geodetic[0]));
  geodetic[2] += c.up;
  LUMO_pos2ecef(geodetic, opt.base_pos);
  Engine rtk(opt);
  for (int k = 0; k < kEpochs; ++k) {
    EXPECT_EQ(rtk.pos(data_->epochs()[static_cast<size_t>(k)], data_->nav()), 1) << "epoch " << k;
    const std::string messages = rtk.messages();
    if (c.named) {
      EXPECT_NE(messages.find(c.named), std::string::npos) << "epoch " << k << "\n" << messages;
      EXPECT_EQ(rtk->sol.status, LUMO_SOLQ_NONE) << "epoch " << k;
    } else {
      EXPECT_EQ(messages.find("base station position"), std::string::npos) << "epoch " << k << "\n" << messages;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, RtkFarBase, ::testing::ValuesIn(kFarBases),
                         [](const ::testing::TestParamInfo<FarBase>& info) {
                           return relative_test::test_name(info.param.name);
                         });

}  // namespace rtk_clock_offset

// Single-point solutions of every epoch of the simulated static data set against the receiver's true position:
// the geometry, clocks and group delays must be right to the millimetre where the simulator adds no atmosphere.
#include "lumo_rtk.h"
#include "relative_support.hpp"
#include "sim_static.hpp"
#include "sim_static_epochs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Error {
  double horizontal, vertical, speed;
};

Error error_of(const LUMO_SOL_S& sol) {
  const std::array<double, 3> truth = sim_static::truth_ecef();
  double pos[3], diff[3], enu[3], velocity[3];
  LUMO_ecef2pos(truth.data(), pos);
  for (int i = 0; i < 3; ++i) diff[i] = sol.pos_vel[i] - truth[i];
  LUMO_ecef2enu(pos, diff, enu);
  LUMO_ecef2enu(pos, sol.pos_vel + 3, velocity);
  return {std::hypot(enu[0], enu[1]), std::fabs(enu[2]), LUMO_norm(velocity, 3)};
}

using sim_static::GalileoSelection;
constexpr int kInavOnly = GalileoSelection::kInavOnly, kFnavOnly = GalileoSelection::kFnavOnly;
constexpr double kMaxSpeed = 0.02;  // m/s

struct Scenario {
  const char* name;
  const char* folder;
  int systems;
  int iono_option, trop_option;
  int galileo_selection;
  double distance, horizontal, vertical;  // m from the truth
};

// Every epoch solved, within the bounds (m) of the truth.
void expect_every_epoch_on_truth(const sim_static::Epochs& data, const LUMO_NAV_S& nav, const LUMO_PRCOPT_S& opt,
                                 double distance, double horizontal, double vertical) {
  for (const auto& epoch : data.epochs()) {
    LUMO_SOL_S sol{};
    char msg[LUMO_SOLMSG_SIZE];
    ASSERT_EQ(LUMO_pntpos(epoch.data(), static_cast<int>(epoch.size()), &nav, &opt, &sol, nullptr, nullptr, msg), 1)
        << msg;
    EXPECT_STREQ(msg, "");
    EXPECT_EQ(sol.status, LUMO_SOLQ_SINGLE);
    const Error e = error_of(sol);
    EXPECT_LT(std::hypot(e.horizontal, e.vertical), distance);
    EXPECT_LT(e.horizontal, horizontal);
    EXPECT_LT(e.vertical, vertical);
    EXPECT_LT(e.speed, kMaxSpeed);
  }
}

TEST(SinglePointSimStatic, EveryEpochLandsOnTheTruth) {
  const Scenario scenarios[] = {
      {"GPS, no atmosphere", sim_static::kNoAtmosphere, LUMO_SYS_GPS, 0, 0, kInavOnly, 0.005, 0.005, 0.005},
      {"GPS and BeiDou", sim_static::kNoAtmosphere, LUMO_SYS_GPS | LUMO_SYS_BDS, 0, 0, kInavOnly, 0.005, 0.005,
       0.005},
      {"GPS, BeiDou and Galileo F/NAV", sim_static::kNoAtmosphere, LUMO_SYS_GPS | LUMO_SYS_BDS | LUMO_SYS_GAL, 0, 0,
       kFnavOnly, 0.05, 0.05, 0.05},
      {"GPS, Klobuchar and Saastamoinen", sim_static::kKlobucharSaastamoinen, LUMO_SYS_GPS, LUMO_IONOOPT_BRDC,
       LUMO_TROPOPT_SAAS, kInavOnly, 0.31, 0.05, 0.3},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    const sim_static::Epochs data(s.folder);
    ASSERT_EQ(data.epochs().size(), static_cast<size_t>(sim_static::kEpochCount));
    const GalileoSelection selection(s.galileo_selection);
    const LUMO_PRCOPT_S opt = sim_static::options(s.systems, s.iono_option, s.trop_option);
    expect_every_epoch_on_truth(data, data.nav(), opt, s.distance, s.horizontal, s.vertical);
  }
}

// The simulator's Galileo ephemerides as a reference station's file holds them: each as an F/NAV record (which
// carries no BGD E5b/E1) followed by an I/NAV record whose clock refers to E5b/E1, with that BGD (51 ns on one
// satellite) and the clock that fits it to the simulated E1 pseudoranges. Whichever record the selection takes
// gives a satellite its clock and its delay.
TEST(SinglePointSimStatic, GalileoDelaysComeFromTheRecordOfTheClock) {
  constexpr int kInavSources = 517, kFnavSources = 258;
  constexpr double kLargeBgd = 51e-9;  // s
  const sim_static::Epochs data(sim_static::kNoAtmosphere);
  int large = 0;  // the satellite with the large delay: the first Galileo one observed
  for (const LUMO_OBS_DATA_S& o : data.epochs().front()) {
    if (!large && LUMO_satsys(o.sat, nullptr) == LUMO_SYS_GAL) large = o.sat;
  }
  ASSERT_NE(large, 0);
  std::vector<LUMO_EPH_S> records;
  for (int i = 0; i < data.nav().n; ++i) {
    const LUMO_EPH_S& e = data.nav().eph[i];
    if (LUMO_satsys(e.sat, nullptr) != LUMO_SYS_GAL) {
      records.push_back(e);
      continue;
    }
    LUMO_EPH_S fnav = e, inav = e;
    fnav.code = kFnavSources;
    fnav.tgd[1] = 0.0;
    inav.code = kInavSources;
    if (e.sat == large) inav.tgd[1] = kLargeBgd;
    inav.f0 += inav.tgd[1] - e.tgd[0];  // E1 - BGD E5b/E1 fits the I/NAV clock as E1 - BGD E5a/E1 the F/NAV one
    records.push_back(fnav);
    records.push_back(inav);
  }
  LUMO_NAV_S nav = data.nav();
  nav.eph = records.data();
  nav.n = nav.nmax = static_cast<int>(records.size());
  const LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS | LUMO_SYS_GAL);
  for (int selection : {kInavOnly, kFnavOnly, GalileoSelection::kBoth}) {
    SCOPED_TRACE(selection);
    const GalileoSelection selected(selection);
    expect_every_epoch_on_truth(data, nav, opt, 0.05, 0.05, 0.05);
  }
}

// A signal whose delay the ephemeris does not carry is used as it is, and the solution says so: one BeiDou
// satellite's B1I records relabelled as B1C pilot (which the D1/D2 ephemerides carry no delay of) and freed of
// their TGD1, and another's B2I as B2b. The single solution names the first (the second is not used alone); the
// engine passes it on outside the PPP modes, where the filter names both signals of the combination itself.
TEST(SinglePointSimStatic, SignalsWithoutBroadcastDelayAreNamed) {
  const sim_static::Epochs data(sim_static::kNoAtmosphere);
  std::vector<LUMO_OBS_DATA_S> epoch = data.epochs().front();
  LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS | LUMO_SYS_BDS);
  std::vector<LUMO_SSAT_S> used(LUMO_MAXSAT);
  LUMO_SOL_S sol{};
  ASSERT_EQ(LUMO_pntpos(epoch.data(), static_cast<int>(epoch.size()), &data.nav(), &opt, &sol, nullptr, used.data(),
                        nullptr),
            1);
  std::vector<size_t> beidou;
  for (size_t i = 0; i < epoch.size(); ++i) {
    if (LUMO_satsys(epoch[i].sat, nullptr) == LUMO_SYS_BDS && used[epoch[i].sat - 1].valid) beidou.push_back(i);
  }
  ASSERT_GE(beidou.size(), 2u);
  LUMO_OBS_DATA_S& b1c = epoch[beidou[0]];
  LUMO_OBS_DATA_S& b2b = epoch[beidou[1]];
  for (int i = 0; i < data.nav().n; ++i) {
    if (data.nav().eph[i].sat != b1c.sat) continue;
    b1c.P[0] -= data.nav().eph[i].tgd[0] * sim_static::kLight;  // its records all hold one TGD1
    break;
  }
  b1c.code[0] = LUMO_obs2code("1P");
  b2b.code[1] = LUMO_obs2code("7D");
  char id[LUMO_SATID_SIZE], other[LUMO_SATID_SIZE];
  LUMO_satno2id(b1c.sat, id);
  LUMO_satno2id(b2b.sat, other);

  char msg[LUMO_SOLMSG_SIZE];
  ASSERT_EQ(LUMO_pntpos(epoch.data(), static_cast<int>(epoch.size()), &data.nav(), &opt, &sol, nullptr, nullptr, msg),
            1)
      << msg;
  EXPECT_LT(error_of(sol).horizontal + error_of(sol).vertical, 0.005);
  const std::string note = std::string("no broadcast group delay: ") + id + " 1P";
  EXPECT_EQ(std::string(msg), note);

  relative_test::Engine single(opt);
  single.pos(epoch, data.nav());
  EXPECT_EQ(single->sol.status, LUMO_SOLQ_SINGLE);
  EXPECT_NE(single.messages().find(note + "\n"), std::string::npos) << single.messages();

  opt.mode = LUMO_PMODE_PPP_STATIC;
  opt.iono_option = LUMO_IONOOPT_IFLC;
  opt.trop_option = LUMO_TROPOPT_EST;
  opt.freq_count = 2;
  relative_test::Engine ppp(opt);
  ppp.pos(epoch, data.nav());
  EXPECT_EQ(ppp->sol.status, LUMO_SOLQ_PPP);
  const std::string messages = ppp.messages();
  EXPECT_NE(messages.find(std::string(" ") + id + " 1P"), std::string::npos) << messages;
  EXPECT_NE(messages.find(std::string(" ") + other + " 7D"), std::string::npos) << messages;
  EXPECT_EQ(messages.find(note + "\n"), std::string::npos) << "named once: " << messages;
}

}  // namespace

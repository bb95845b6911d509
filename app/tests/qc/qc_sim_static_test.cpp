// Satellite positions of the simulated static data set: its navigation and observation files read by lumo's
// RINEX reader and turned into the toolkit's records, then satposs per epoch against the simulator's truth.
#include "qc_orbits.h"
#include "qc_signals.h"
#include "qc_time.h"
#include "reference_values.hpp"
#include "sim_static.hpp"
#include "sim_static_records.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using reference::kLightSpeed;
constexpr double kOmegaE = 7.2921151467e-5;
constexpr int kSimGal = 8;
constexpr int kSimFnavSetting = 1;

// The satellite at transmission, turned into the frame of the reception instant.
void in_reception_frame(const double* rs, double range, double* out) {
  const double a = kOmegaE * range / kLightSpeed;
  out[0] = std::cos(a) * rs[0] + std::sin(a) * rs[1];
  out[1] = -std::sin(a) * rs[0] + std::cos(a) * rs[1];
  out[2] = rs[2];
}

const char* truth_system(int sys) {
  switch (sys) {
    case 1: return "GPS";
    case 8: return "GALILEO";
    case 32: return "BeiDou";
    default: return "";
  }
}

TEST(QcSimStatic, SatellitePositionsAtTransmissionFollowTheTruth) {
  const sim_static_records::Epochs data("Iono-none_tropo-none");
  std::map<std::tuple<long, std::string, int>, sim_static::SatRow> truth;
  for (const sim_static::SatRow& row : sim_static::read_sat_data("Iono-none_tropo-none")) {
    truth[{std::lround((row.gps_week * 604800.0 + row.gps_seconds) * 1000.0), row.system, row.sat_id}] = row;
  }
  setseleph(kSimGal, kSimFnavSetting);
  int compared = 0, without_ephemeris = 0;
  for (const std::vector<obs_record>& epoch : data.epochs) {
    const int n = static_cast<int>(epoch.size());
    std::vector<double> rs(6 * n), dts(2 * n), var(n);
    std::vector<int> svh(n);
    satposs(epoch[0].time, epoch.data(), n, &data.nav, 0, rs.data(), dts.data(), var.data(), svh.data(), 1);
    for (int i = 0; i < n; ++i) {
      int prn = 0;
      const int sys = satsys(epoch[i].sat, &prn);
      if (sys == 0x04 || sys == 0x10 || sys == 0x40) {
        EXPECT_EQ(svh[i], -1) << int{epoch[i].sat};  // GLONASS, QZSS, NavIC: no navigation data given
        ++without_ephemeris;
      }
      if (!sim_static_records::kepler_meo(sys, prn)) continue;
      int week = 0;
      const double sow = time2gpst(epoch[i].time, &week);
      const auto row = truth.find({std::lround((week * 604800.0 + sow) * 1000.0), truth_system(sys), prn});
      ASSERT_NE(row, truth.end()) << int{epoch[i].sat};
      ASSERT_GE(svh[i], 0) << int{epoch[i].sat};  // the broadcast health: a position was computed
      double turned[3];
      in_reception_frame(&rs[6 * i], row->second.range, turned);
      const double miss = std::hypot(turned[0] - row->second.position[0], turned[1] - row->second.position[1],
                                     turned[2] - row->second.position[2]);
      EXPECT_LT(miss, 0.001) << int{epoch[i].sat} << " " << sow;
      EXPECT_GT(std::hypot(rs[6 * i + 3], rs[6 * i + 4], rs[6 * i + 5]), 1000.0) << int{epoch[i].sat};
      ++compared;
    }
  }
  setseleph(kSimGal, 0);
  EXPECT_GT(compared, 1200);
  EXPECT_GT(without_ephemeris, 100);
}

}  // namespace

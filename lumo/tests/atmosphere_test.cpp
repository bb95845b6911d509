// Ionosphere and troposphere models against the simulated data set's Klobuchar and Saastamoinen truth, the
// mapping functions at their reference points, and the antenna models.
#include "lumo_rinex.h"
#include "lumo_rtk.h"
#include "reference_values.hpp"
#include "sim_static.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using reference::kLightSpeed;
using reference::kDeg;

// Geodetic truth position and the CSV's direction of a row.
struct Geometry {
  double pos[3];
  double azel[2];
};

Geometry geometry(const sim_static::SatRow& row) {
  const std::array<double, 3> r = sim_static::truth_ecef();
  Geometry g{};
  LUMO_ecef2pos(r.data(), g.pos);
  g.azel[0] = row.azimuth;
  g.azel[1] = row.elevation;
  return g;
}

TEST(Atmosphere, BroadcastIonosphereIsTheSimulatorsKlobuchar) {
  LUMO_NAV_S nav = {};
  const std::string path = sim_static::folder() + "/Spirent_RINEX_GN.23N";
  ASSERT_EQ(LUMO_readrnxt(path.c_str(), 1, {}, {}, 0.0, "", nullptr, &nav, nullptr), 1);
  std::free(nav.eph);
  int rows = 0;
  for (const sim_static::SatRow& row : sim_static::read_sat_data("Iono-Klob_tropo-Saast")) {
    if (row.system != "GPS" && row.system != "Quasi-Zenith") continue;
    const Geometry g = geometry(row);
    const double delay = LUMO_ionmodel(LUMO_gpst2time(row.gps_week, row.gps_seconds), nav.ion_gps, g.pos, g.azel);
    EXPECT_NEAR(delay, row.iono_delay * kLightSpeed, 0.01) << row.system << row.sat_id << " " << row.gps_seconds;
    ++rows;
  }
  EXPECT_GT(rows, 600);
  // Without coefficients lumo's own defaults apply, below the horizon nothing.
  const double none[8] = {};
  const double defaults[8] = {1.118e-08, -7.451e-09, -5.961e-08, 1.192e-07, 116700, -229400, -131100, 1049000};
  const double pos[3] = {0.5, 1.6, 0.0};
  const double azel[2] = {1.0, 0.4};
  const LUMO_TIME_S t = LUMO_gpst2time(2244, 50000.0);
  EXPECT_EQ(LUMO_ionmodel(t, none, pos, azel), LUMO_ionmodel(t, defaults, pos, azel));
  const double below[2] = {1.0, -0.01};
  EXPECT_EQ(LUMO_ionmodel(t, defaults, pos, below), 0.0);
}

TEST(Atmosphere, SaastamoinenIsTheSimulatorsTroposphereAboveFifteenDegrees) {
  int high = 0;
  for (const sim_static::SatRow& row : sim_static::read_sat_data("Iono-Klob_tropo-Saast")) {
    if (row.elevation <= 15.0 * kDeg) continue;
    const Geometry g = geometry(row);
    const double delay = LUMO_tropmodel(LUMO_gpst2time(row.gps_week, row.gps_seconds), g.pos, g.azel, 0.7);
    const double tolerance = row.elevation > 30.0 * kDeg ? 0.02 : 0.10;
    EXPECT_NEAR(delay, row.tropo_delay * kLightSpeed, tolerance) << row.system << row.sat_id << " el " << row.elevation;
    high += row.elevation > 30.0 * kDeg;
  }
  EXPECT_GT(high, 500);
}

// The model of an estimated zenith delay Z: the hydrostatic zenith delay H mapped by the hydrostatic function,
// Z - H by the wet one. With the simulator's own zenith delay it gives its slant delays at every elevation
// from 15 degrees, so a position offset of the PPP filter cannot come from the mapping.
TEST(Atmosphere, EstimatedZenithDelayModelGivesTheSimulatorsSlantDelays) {
  constexpr double kMask = 15.0 * kDeg;
  const std::vector<sim_static::SatRow> rows = sim_static::read_sat_data("Iono-Klob_tropo-Saast");
  const sim_static::SatRow* highest = nullptr;
  for (const sim_static::SatRow& row : rows) {
    if (!highest || row.elevation > highest->elevation) highest = &row;
  }
  ASSERT_NE(highest, nullptr);
  const double zenith = highest->tropo_delay * kLightSpeed * std::sin(highest->elevation);
  int used = 0;
  for (const sim_static::SatRow& row : rows) {
    if (row.elevation < kMask) continue;
    const Geometry g = geometry(row);
    const LUMO_TIME_S t = LUMO_gpst2time(row.gps_week, row.gps_seconds);
    const double up[2] = {0.0, 90.0 * kDeg};
    const double hydrostatic = LUMO_tropmodel(t, g.pos, up, 0.0);
    double wet = 0.0;
    const double dry = LUMO_tropmapf(t, g.pos, g.azel, &wet);
    EXPECT_NEAR(dry * hydrostatic + wet * (zenith - hydrostatic), row.tropo_delay * kLightSpeed, 0.005)
        << row.system << row.sat_id << " el " << row.elevation / kDeg;
    ++used;
  }
  EXPECT_GT(used, 1000);
}

TEST(Atmosphere, MappingFunctionsAndTheSbasTroposphere) {
  const LUMO_TIME_S t = LUMO_gpst2time(2244, 36000.0);
  const double pos[3] = {45.0 * kDeg, 10.0 * kDeg, 0.0};
  const double zenith[2] = {0.0, 90.0 * kDeg};
  double wet = 0.0;
  EXPECT_NEAR(LUMO_tropmapf(t, pos, zenith, &wet), 1.0, 1e-12);
  EXPECT_NEAR(wet, 1.0, 1e-12);
  // Near 1/sin(el) high up; both functions grow to about 10 at 5 degrees.
  const double thirty[2] = {0.0, 30.0 * kDeg};
  EXPECT_NEAR(LUMO_tropmapf(t, pos, thirty, &wet), 2.0, 0.01);
  const double five[2] = {0.0, 5.0 * kDeg};
  EXPECT_NEAR(LUMO_tropmapf(t, pos, five, &wet), 10.2, 0.2);
  EXPECT_NEAR(wet, 10.5, 0.3);
  const double high[3] = {45.0 * kDeg, 10.0 * kDeg, 25000.0};
  EXPECT_EQ(LUMO_tropmapf(t, high, thirty, &wet), 0.0);
  EXPECT_EQ(wet, 0.0);

  EXPECT_NEAR(LUMO_ionmapf(pos, zenith), 1.0, 1e-12);
  EXPECT_GT(LUMO_ionmapf(pos, five), 2.5);

  // DO-229: some 2.4 m at the zenith at sea level, a variance of (0.12 m x mapping)^2.
  double var = 0.0;
  const double delay = LUMO_sbstropcorr(t, pos, zenith, &var);
  EXPECT_NEAR(delay, 2.4, 0.1);
  EXPECT_NEAR(var, 0.12 * 0.12 * 1.001 * 1.001 / (0.002001 + 1.0), 1e-9);
  EXPECT_NEAR(LUMO_sbstropcorr(t, pos, thirty, &var), delay * 1.001 / std::sqrt(0.002001 + 0.25), 1e-9);
  const double two[2] = {0.0, 2.0 * kDeg};
  const double mapping2 = 1.001 / std::sqrt(0.002001 + std::pow(std::sin(2.0 * kDeg), 2)) * (1.0 + 0.015 * 4.0);
  EXPECT_NEAR(LUMO_sbstropcorr(t, pos, two, &var), delay * mapping2, 1e-9);
  const double south[3] = {-45.0 * kDeg, 10.0 * kDeg, 0.0};
  EXPECT_NE(LUMO_sbstropcorr(t, south, zenith, &var), delay);  // the seasons are half a year apart
  double delay_var[2] = {1.0, 1.0};
  EXPECT_EQ(LUMO_sbsioncorr(t, nullptr, pos, zenith, &delay_var[0], &delay_var[1]), 0);
  EXPECT_EQ(LUMO_iontec(t, nullptr, pos, zenith, 1, &delay_var[0], &delay_var[1]), 0);
  EXPECT_EQ(delay_var[0] + delay_var[1], 0.0);
}

TEST(Antenna, OffsetsAlongTheLineOfSightAndVariationsByAngle) {
  LUMO_PCV_S pcv = {};
  for (int f = 0; f < LUMO_NFREQ; ++f) {
    pcv.off[f][2] = 0.1 * (f + 1);  // up
    for (int i = 0; i < LUMO_PCV_ZENITH; ++i) pcv.var[f][i] = 0.001 * i + f;
  }
  const double del[3] = {0.0, 0.0, 1.5};
  double dant[3];
  const double zenith[2] = {0.3, 90.0 * kDeg};
  LUMO_antmodel(&pcv, del, zenith, 1, dant);
  EXPECT_NEAR(dant[1], -(0.2 + 1.5) + 1.0, 1e-12);
  const double low[2] = {0.3, 47.5 * kDeg};  // zenith angle 42.5: half way between 40 and 45 degrees
  LUMO_antmodel(&pcv, del, low, 1, dant);
  EXPECT_NEAR(dant[0], -(0.1 + 1.5) * std::sin(47.5 * kDeg) + 0.0085, 1e-12);
  LUMO_antmodel(&pcv, del, low, 0, dant);
  EXPECT_NEAR(dant[0], -(0.1 + 1.5) * std::sin(47.5 * kDeg), 1e-12);
  const double east[2] = {90.0 * kDeg, 0.0};
  const double delta_east[3] = {2.0, 0.0, 0.0};
  const LUMO_PCV_S none = {};
  LUMO_antmodel(&none, delta_east, east, 1, dant);
  EXPECT_NEAR(dant[2], -2.0, 1e-12);
  // Satellite antennas: nadir angles 0-18 degrees one degree apart.
  LUMO_antmodel_s(&pcv, 3.5 * kDeg, dant);
  EXPECT_NEAR(dant[0], 0.0035, 1e-12);
  LUMO_antmodel_s(&pcv, 30.0 * kDeg, dant);
  EXPECT_NEAR(dant[2], 2.018, 1e-12);
}

}  // namespace

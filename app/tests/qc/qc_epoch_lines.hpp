// Test support for the engine's checks: the result lines of a .qc file without
// their week and seconds of week, and hand-made epochs whose satellites stand
// at chosen directions from one point.
#pragma once

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "qc_geometry.h"
#include "qc_records.h"
#include "qc_test_time.hpp"
#include "temp_files.hpp"

namespace qc_epoch {

inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kSatelliteDistance = 2.2e7;  // m
inline constexpr uint16_t kSnrCounts = 1000;         // record SNR counts per dB-Hz

// ECEF of latitude 30, longitude 95, height 0 (the simulated static receiver's
// point).
inline const double kPoint[3] = {-481819.31349724, 5507219.95375401, 3170373.73538364};

// The lines of a file, each without the ",week:seconds" at its end.
inline std::vector<std::string> lines_without_time(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.rfind(',')));
  return lines;
}

// The satellite at azimuth and elevation (rad) from kPoint.
inline void satellite_at(double azimuth, double elevation, double* rs) {
  double pos[3], r[3];
  ecef2pos(kPoint, pos);
  const double enu[3] = {kSatelliteDistance * std::sin(azimuth) * std::cos(elevation),
                         kSatelliteDistance * std::cos(azimuth) * std::cos(elevation),
                         kSatelliteDistance * std::sin(elevation)};
  enu2ecef(pos, enu, r);
  for (int i = 0; i < 3; ++i) rs[i] = kPoint[i] + r[i];
}

// An epoch of rover records then base records with their satellite states,
// healthy unless marked.
struct Epoch {
  std::vector<obs_record> obs;
  std::vector<double> rs, dts, var;
  std::vector<int> svh;
  int rovers = 0, bases = 0;

  obs_record& add(uint8_t rcv, int sat, const double* position, gtime time, int health = 0) {
    obs_record o{};
    o.time = time;
    o.sat = static_cast<uint8_t>(sat);
    o.rcv = rcv;
    obs.push_back(o);
    for (int i = 0; i < 6; ++i) rs.push_back(i < 3 ? position[i] : 0.0);
    dts.push_back(0.0);
    dts.push_back(0.0);
    var.push_back(1.0);
    svh.push_back(health);
    (rcv == 1 ? rovers : bases)++;
    return obs.back();
  }
  sat_states states() { return {static_cast<int32_t>(obs.size()), rs.data(), dts.data(), var.data(), svh.data()}; }
};

}  // namespace qc_epoch

// Test support for the simulated static data set in data/sim-static: the receiver's true position from
// README-truth.md and the simulator's per-satellite truth (sat_data_V1A1.csv) of each atmosphere folder.
//
// The CSV holds five header rows (the fourth and fifth name the groups and the columns) and one row per
// satellite and epoch. Its times are milliseconds after the "GPS Time" of the first header rows (seconds since
// 1980-01-06); satellite positions are ECEF at signal transmission, expressed in the frame of the reception
// instant; angles are radians with azimuths in (-pi, pi].
#pragma once

#include "sim_static_epochs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace sim_static {

inline constexpr double kWeekSeconds = 604800.0;

inline std::string folder() { return std::string(LUMO_TEST_DATA_DIR) + "/sim-static"; }

struct SatRow {
  int gps_week;           // GPS week and seconds of week of the epoch (reception time)
  double gps_seconds;
  std::string system;     // "GPS", "GLONASS", "GALILEO", "BeiDou", "Quasi-Zenith", "IRNSS"
  int sat_id;             // the PRN, for GLONASS the slot
  int prn;                // for GLONASS the frequency channel
  double position[3];     // ECEF m
  double azimuth, elevation;
  double range;           // geometric range, m
  double pseudorange;     // of the first signal group, m
  double iono_delay;      // ionospheric delay of the first signal group, s
  double tropo_delay;     // s
};

inline std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  for (std::string field; std::getline(stream, field, separator);) fields.push_back(field);
  return fields;
}

// The receiver's ECEF position stated by README-truth.md.
inline std::array<double, 3> truth_ecef() {
  std::array<double, 3> r{};
  if (!read_truth(r)) ADD_FAILURE() << "no ECEF line in README-truth.md";
  return r;
}

// Every satellite row of <folder>/<atmosphere>/sat_data_V1A1.csv, e.g. atmosphere "Iono-none_tropo-none".
inline std::vector<SatRow> read_sat_data(const std::string& atmosphere) {
  std::ifstream in(folder() + "/" + atmosphere + "/sat_data_V1A1.csv");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  constexpr size_t kHeaderRows = 5;
  if (lines.size() <= kHeaderRows) {
    ADD_FAILURE() << "no satellite rows for " << atmosphere;
    return {};
  }
  const std::vector<std::string> start_names = split(lines[0], ','), start_values = split(lines[1], ',');
  double start = 0.0;
  for (size_t i = 0; i < start_names.size() && i < start_values.size(); ++i) {
    if (start_names[i] == "GPS Time") start = std::atof(start_values[i].c_str());
  }
  std::map<std::string, size_t> column;
  const std::vector<std::string> names = split(lines[4], ',');
  for (size_t i = 0; i < names.size(); ++i) column[names[i]] = i;
  for (const char* name : {"Time_ms", "Sat_type", "Sat_ID", "Sat_PRN", "P-Range Group A", "Sat_Pos_X", "Sat_Pos_Y", "Sat_Pos_Z", "Azimuth",
                           "Elevation", "Range", "Iono_delay Group A", "Tropo_delay"}) {
    if (!column.count(name)) ADD_FAILURE() << "no column " << name;
  }
  std::vector<SatRow> rows;
  for (size_t l = kHeaderRows; l < lines.size(); ++l) {
    const std::vector<std::string> f = split(lines[l], ',');
    if (f.size() < names.size()) continue;
    auto number = [&](const char* name) { return std::atof(f[column[name]].c_str()); };
    SatRow row{};
    const double gps = start + number("Time_ms") / 1000.0;
    row.gps_week = static_cast<int>(std::floor(gps / kWeekSeconds));
    row.gps_seconds = gps - row.gps_week * kWeekSeconds;
    row.system = f[column["Sat_type"]];
    row.sat_id = static_cast<int>(number("Sat_ID"));
    row.prn = static_cast<int>(number("Sat_PRN"));
    row.position[0] = number("Sat_Pos_X");
    row.position[1] = number("Sat_Pos_Y");
    row.position[2] = number("Sat_Pos_Z");
    row.azimuth = number("Azimuth");
    row.elevation = number("Elevation");
    row.range = number("Range");
    row.pseudorange = number("P-Range Group A");
    row.iono_delay = number("Iono_delay Group A");
    row.tropo_delay = number("Tropo_delay");
    rows.push_back(row);
  }
  return rows;
}

}  // namespace sim_static

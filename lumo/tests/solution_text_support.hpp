// Test support for solution text: solutions built from local east/north/up values, options, and the writers'
// text as strings.
#pragma once

#include "lumo_rtk.h"
#include "reference_values.hpp"

#include <memory>
#include <string>
#include <vector>

namespace solution_text {

constexpr int kWeek = 2244;          // 2023-01-08 is its first day
constexpr double kTow = 36000.0;     // 10:00:00 GPST

// Local covariance terms ee, nn, uu, en, eu, nu (m^2) as the ECEF terms of a solution at pos.
inline void set_local_covariance(const double* pos, const double (&local)[6], float* terms) {
  const double Q[9] = {local[0], local[3], local[4], local[3], local[1], local[5], local[4], local[5], local[2]};
  double P[9];
  LUMO_covecef(pos, Q, P);
  const double ecef[6] = {P[0], P[4], P[8], P[1], P[5], P[2]};
  for (int i = 0; i < 6; ++i) terms[i] = static_cast<float>(ecef[i]);
}

// A solution at latitude/longitude (degrees) and height with local covariances and east/north/up velocity.
struct Local {
  double lat, lon, height;
  int status, satellites;
  float age, ratio;
  double cov[6];       // ee, nn, uu, en, eu, nu
  double vel[3];       // east, north, up
  double vel_cov[6];
};

inline LUMO_SOL_S solution_of(const Local& l, LUMO_TIME_S time = LUMO_gpst2time(kWeek, kTow)) {
  LUMO_SOL_S sol{};
  const double pos[3] = {l.lat * reference::kDeg, l.lon * reference::kDeg, l.height};
  LUMO_pos2ecef(pos, sol.pos_vel);
  LUMO_enu2ecef(pos, l.vel, sol.pos_vel + 3);
  set_local_covariance(pos, l.cov, sol.pos_cov);
  set_local_covariance(pos, l.vel_cov, sol.vel_cov);
  sol.time = time;
  sol.status = static_cast<uint8_t>(l.status);
  sol.sat_count = static_cast<uint8_t>(l.satellites);
  sol.age = l.age;
  sol.ratio = l.ratio;
  return sol;
}

inline LUMO_SOLOPT_S options(int format, int time_system = 0, int time_format = 1, int out_vel = 0) {
  LUMO_SOLOPT_S opt = LUMO_solopt_default;
  opt.pos_format = format;
  opt.time_system = time_system;
  opt.time_format = time_format;
  opt.out_vel = out_vel;
  return opt;
}

inline std::string line_of(const LUMO_SOL_S& sol, const LUMO_SOLOPT_S& opt, const double* rb = nullptr) {
  std::vector<char> text(LUMO_SOLTEXT_MAX);
  const int n = LUMO_outsols(text.data(), &sol, rb, &opt);
  return std::string(text.data(), static_cast<size_t>(n));
}

inline std::string header_of(const LUMO_SOLOPT_S& opt) {
  std::vector<char> text(LUMO_SOLHEAD_MAX);
  const int n = LUMO_outsolheads(text.data(), &opt);
  return std::string(text.data(), static_cast<size_t>(n));
}

// A solution buffer that releases its records with the object.
class SolutionBuffer {
 public:
  SolutionBuffer() : b_(std::make_unique<LUMO_SOLBUF_S>()) { LUMO_initsolbuf(b_.get(), 0, 0); }
  ~SolutionBuffer() { LUMO_freesolbuf(b_.get()); }
  LUMO_SOLBUF_S* get() { return b_.get(); }
  LUMO_SOLBUF_S* operator->() { return b_.get(); }
  const LUMO_SOL_S& operator[](int i) { return *LUMO_getsol(b_.get(), i); }
  // Feeds text byte by byte with the options; the solutions added.
  int feed(const std::string& text, const LUMO_SOLOPT_S* opt, int qflag = 0) {
    int added = 0;
    for (char c : text) added += LUMO_inputsol(static_cast<uint8_t>(c), {}, {}, 0.0, qflag, opt, b_.get()) == 1;
    return added;
  }

 private:
  std::unique_ptr<LUMO_SOLBUF_S> b_;
};

// A status buffer that releases its records with the object.
struct StatusBuffer {
  LUMO_SOLSTATBUF_S b{};
  ~StatusBuffer() { LUMO_freesolstatbuf(&b); }
};

}  // namespace solution_text

// Broadcast orbit formulas of IS-GPS-200 (and the Galileo, BeiDou and NavIC documents, which share them), and
// the GLONASS equations of motion of the GLONASS ICD.
#include "rtkcore/orbit.hpp"

#include "rtkcore/accuracy.hpp"
#include "rtkcore/geometry.hpp"
#include "rtkcore/signal_tables.hpp"

namespace rtkcore {
namespace {

constexpr double kMuGps = 3.986005e14;
constexpr double kMuGalileo = 3.986004418e14;  // also BeiDou
constexpr double kOmegaBeiDou = 7.292115e-5;
// BeiDou GEO satellites: PRN 1-5 and 59-63.
constexpr int kBeiDouGeoLow = 5;
constexpr int kBeiDouGeoHigh = 59;
constexpr double kCos5 = 0.9961946980917455;
constexpr double kSin5 = 0.0871557427476582;

constexpr int kKeplerSteps = 30;
constexpr double kKeplerTolerance = 1e-13;

// GLONASS ICD (PZ-90): gravitational parameter, second zonal harmonic, earth radius, rotation rate.
constexpr double kGloMu = 3.9860044e14;
constexpr double kGloJ2 = 1.0826257e-3;
constexpr double kGloRadius = 6378136.0;
constexpr double kGloOmega = 7.292115e-5;
constexpr double kGloStep = 60.0;          // s
constexpr double kGloTimeTolerance = 1e-9;  // s

bool all_finite(const double* v, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(v[i])) return false;
  }
  return true;
}

// Derivative of the GLONASS state x = {position, velocity} under the ICD's equations of motion, with the
// broadcast lunisolar acceleration held constant.
void glonass_derivative(const double x[6], const double acc[3], double dx[6]) {
  const double r2 = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
  if (r2 <= 0.0) {
    for (int i = 0; i < 6; ++i) dx[i] = 0.0;
    return;
  }
  const double r3 = r2 * std::sqrt(r2);
  const double omg2 = kGloOmega * kGloOmega;
  const double a = 1.5 * kGloJ2 * kGloMu * kGloRadius * kGloRadius / r2 / r3;
  const double b = 5.0 * x[2] * x[2] / r2;
  const double c = -kGloMu / r3 - a * (1.0 - b);
  dx[0] = x[3];
  dx[1] = x[4];
  dx[2] = x[5];
  dx[3] = (c + omg2) * x[0] + 2.0 * kGloOmega * x[4] + acc[0];
  dx[4] = (c + omg2) * x[1] - 2.0 * kGloOmega * x[3] + acc[1];
  dx[5] = (c - 2.0 * a) * x[2] + acc[2];
}

void glonass_step(double t, double x[6], const double acc[3]) {
  double k1[6], k2[6], k3[6], k4[6], w[6];
  glonass_derivative(x, acc, k1);
  for (int i = 0; i < 6; ++i) w[i] = x[i] + k1[i] * t / 2.0;
  glonass_derivative(w, acc, k2);
  for (int i = 0; i < 6; ++i) w[i] = x[i] + k2[i] * t / 2.0;
  glonass_derivative(w, acc, k3);
  for (int i = 0; i < 6; ++i) w[i] = x[i] + k3[i] * t;
  glonass_derivative(w, acc, k4);
  for (int i = 0; i < 6; ++i) x[i] += (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]) * t / 6.0;
}

}  // namespace

double ephemeris_variance(bool galileo, int sva) {
  double value = galileo ? kSisaBeyond : kUraBeyond;
  if (galileo) {
    for (const SisaRange& r : kSisaRanges) {
      if (sva >= r.first_index && sva <= r.last_index) value = r.base + r.step * (sva - r.first_index);
    }
  } else if (sva >= 0 && sva < kUraIndices) {
    value = kUraMetres[sva];
  }
  return value * value;
}

OrbitModel orbit_model(int sys, int prn) {
  if (sys == kSysBds) {
    return {kMuGalileo, kOmegaBeiDou, prn <= kBeiDouGeoLow || prn >= kBeiDouGeoHigh};
  }
  return {sys == kSysGal ? kMuGalileo : kMuGps, kEarthRotation, false};
}

bool eccentric_anomaly(double m, double e, double& ea) {
  ea = m;
  for (int n = 0; n < kKeplerSteps; ++n) {
    const double previous = ea;
    ea -= (ea - e * std::sin(ea) - m) / (1.0 - e * std::cos(ea));
    if (std::fabs(ea - previous) <= kKeplerTolerance) return true;
  }
  return false;
}

bool kepler_position(const OrbitModel& model, double a, double e, double i0, double omg0, double omg, double m0,
                     double deln, double omgd, double idot, const double harmonics[6], double toes, double tk,
                     double clock_tc, const double af[3], double rs[3], double* dts, bool* overflow) {
  rs[0] = rs[1] = rs[2] = 0.0;
  *dts = 0.0;
  double ea = 0.0;
  if (!(a > 0.0) || !(e >= 0.0 && e < 1.0)) return false;
  const double m = m0 + (std::sqrt(model.mu / (a * a * a)) + deln) * tk;
  if (!std::isfinite(m) || !eccentric_anomaly(m, e, ea)) {
    if (overflow) *overflow = true;
    return false;
  }

  const double cuc = harmonics[0], cus = harmonics[1], crc = harmonics[2];
  const double crs = harmonics[3], cic = harmonics[4], cis = harmonics[5];
  const double sin_e = std::sin(ea);
  const double cos_e = std::cos(ea);
  double u = std::atan2(std::sqrt(1.0 - e * e) * sin_e, cos_e - e) + omg;
  double r = a * (1.0 - e * cos_e);
  double i = i0 + idot * tk;
  const double sin2u = std::sin(2.0 * u);
  const double cos2u = std::cos(2.0 * u);
  u += cus * sin2u + cuc * cos2u;
  r += crs * sin2u + crc * cos2u;
  i += cis * sin2u + cic * cos2u;
  const double x = r * std::cos(u);
  const double y = r * std::sin(u);
  const double cos_i = std::cos(i);
  const double sin_i = std::sin(i);
  if (model.geo) {
    // Inertial-like frame, then R_Z(omega_e tk) R_X(-5 deg) into the earth-fixed frame.
    const double node = omg0 + omgd * tk - model.omega_e * toes;
    const double xg = x * std::cos(node) - y * cos_i * std::sin(node);
    const double yg = x * std::sin(node) + y * cos_i * std::cos(node);
    const double zg = y * sin_i;
    const double v1 = kCos5 * yg - kSin5 * zg;
    const double v2 = kSin5 * yg + kCos5 * zg;
    const double s = std::sin(model.omega_e * tk);
    const double c = std::cos(model.omega_e * tk);
    rs[0] = c * xg + s * v1;
    rs[1] = -s * xg + c * v1;
    rs[2] = v2;
  } else {
    const double node = omg0 + (omgd - model.omega_e) * tk - model.omega_e * toes;
    rs[0] = x * std::cos(node) - y * cos_i * std::sin(node);
    rs[1] = x * std::sin(node) + y * cos_i * std::cos(node);
    rs[2] = y * sin_i;
  }
  const double relativity = 2.0 * std::sqrt(model.mu * a) * e * sin_e / (kLightSpeed * kLightSpeed);
  *dts = af[0] + af[1] * clock_tc + af[2] * clock_tc * clock_tc - relativity;
  if (!all_finite(rs, 3) || !std::isfinite(*dts)) {
    rs[0] = rs[1] = rs[2] = 0.0;
    *dts = 0.0;
    return false;
  }
  return true;
}

double polynomial_clock(const double af[3], double ts) {
  double t = ts;
  for (int i = 0; i < 2; ++i) t = ts - (af[0] + af[1] * t + af[2] * t * t);
  return af[0] + af[1] * t + af[2] * t * t;
}

void glonass_orbit(const double pos[3], const double vel[3], const double acc[3], double tk, double rs[3]) {
  double x[6] = {pos[0], pos[1], pos[2], vel[0], vel[1], vel[2]};
  double t = std::isfinite(tk) ? tk : 0.0;
  double step = t < 0.0 ? -kGloStep : kGloStep;
  while (std::fabs(t) > kGloTimeTolerance) {
    if (std::fabs(t) < kGloStep) step = t;
    glonass_step(step, x, acc);
    t -= step;
  }
  for (int i = 0; i < 3; ++i) rs[i] = x[i];
}

double glonass_clock(double taun, double gamn, double ts) {
  double t = ts;
  for (int i = 0; i < 2; ++i) t = ts - (-taun + gamn * t);
  return -taun + gamn * t;
}

}  // namespace rtkcore

// Satellite orbits and clocks from broadcast ephemerides: Keplerian elements (GPS, Galileo, QZSS, BeiDou,
// NavIC and almanacs), GLONASS states integrated by Runge-Kutta, SBAS polynomials. Templates over the caller's
// ephemeris records (lumo's and the toolkit's share the member names); times come in as seconds from the
// record's reference time, so the time record stays the caller's.
#pragma once

#include "rtkcore/signal_tables.hpp"

#include <cmath>

namespace rtkcore {

constexpr double kPiSemicircle = 3.1415926535898;  // the broadcast messages' pi

// The earth model of one system's broadcast orbits.
struct OrbitModel {
  double mu;       // gravitational parameter (m^3/s^2)
  double omega_e;  // earth rotation rate (rad/s)
  bool geo;        // BeiDou GEO: computed in the inertial-like frame, tilted by -5 degrees
};

// Variance (m^2) of a broadcast accuracy index: Galileo SISA, the others URA.
double ephemeris_variance(bool galileo, int sva);

// The model by system bit (kSys*) and PRN.
OrbitModel orbit_model(int sys, int prn);

// Eccentric anomaly E of mean anomaly M by Newton's iteration from E = M, until a step is at most 1e-13;
// false after 30 steps without that.
bool eccentric_anomaly(double m, double e, double& ea);

// Position (ECEF m) and clock bias (s, with the relativistic term) of Keplerian elements at tk seconds from toe
// and tc seconds from toc. False, with zeros, for A <= 0, e outside [0, 1), values that are not finite, or a
// Kepler iteration that does not converge; that last case also sets *overflow when overflow is not null.
bool kepler_position(const OrbitModel& model, double a, double e, double i0, double omg0, double omg, double m0,
                     double deln, double omgd, double idot, const double harmonics[6], double toes, double tk,
                     double clock_tc, const double af[3], double rs[3], double* dts, bool* overflow = nullptr);

template <typename Eph>
bool eph_position(const Eph& eph, const OrbitModel& model, double tk, double tc, double rs[3], double* dts,
                  bool* overflow = nullptr) {
  const double harmonics[6] = {eph.cuc, eph.cus, eph.crc, eph.crs, eph.cic, eph.cis};
  const double af[3] = {eph.f0, eph.f1, eph.f2};
  return kepler_position(model, eph.A, eph.e, eph.i0, eph.OMG0, eph.omg, eph.M0, eph.deln, eph.OMGd, eph.idot,
                         harmonics, eph.toes, tk, tc, af, rs, dts, overflow);
}

// Broadcast clock polynomial at ts seconds from toc, with the time argument corrected twice by the bias itself.
double polynomial_clock(const double af[3], double ts);

template <typename Eph>
double eph_clock(const Eph& eph, double ts) {
  const double af[3] = {eph.f0, eph.f1, eph.f2};
  return polynomial_clock(af, ts);
}

// GLONASS: the state at toe carried tk seconds by fourth-order Runge-Kutta in steps of at most 60 s.
void glonass_orbit(const double pos[3], const double vel[3], const double acc[3], double tk, double rs[3]);

template <typename Geph>
void geph_position(const Geph& geph, double tk, double rs[3], double* dts) {
  glonass_orbit(geph.pos, geph.vel, geph.acc, tk, rs);
  *dts = -geph.taun + geph.gamn * tk;
}

// GLONASS clock -tau_n + gamma_n t at ts seconds from toe, t corrected twice by the bias.
double glonass_clock(double taun, double gamn, double ts);

template <typename Geph>
double geph_clock(const Geph& geph, double ts) {
  return glonass_clock(geph.taun, geph.gamn, ts);
}

// SBAS: second-order polynomial position and first-order clock at tk seconds from t0.
template <typename Seph>
void seph_position(const Seph& seph, double tk, double rs[3], double* dts) {
  for (int i = 0; i < 3; ++i) rs[i] = seph.pos[i] + seph.vel[i] * tk + seph.acc[i] * tk * tk / 2.0;
  *dts = seph.af0 + seph.af1 * tk;
}

template <typename Seph>
double seph_clock(const Seph& seph, double ts) {
  const double t = ts - (seph.af0 + seph.af1 * ts);
  return seph.af0 + seph.af1 * t;
}

// Almanac orbit at tk seconds from toa (no harmonic corrections, inclination and node rate as given).
template <typename Alm>
bool alm_position(const Alm& alm, bool galileo, double tk, double rs[3], double* dts, bool* overflow = nullptr) {
  const OrbitModel model = orbit_model(galileo ? kSysGal : kSysGps, 0);
  const double none[6] = {};
  const double af[3] = {alm.f0, alm.f1, 0.0};
  if (!kepler_position(model, alm.A, alm.e, alm.i0, alm.OMG0, alm.omg, alm.M0, 0.0, alm.OMGd, 0.0, none, alm.toas,
                       tk, tk, af, rs, dts, overflow)) {
    return false;
  }
  *dts = alm.f0 + alm.f1 * tk;  // an almanac clock has no relativistic term
  return true;
}

}  // namespace rtkcore

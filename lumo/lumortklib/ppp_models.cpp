// Models of the PPP filter: its state layout, corrected measurements, the earth's shadow and the phase wind-up
// of the nominal satellite attitude.
#include "ppp.hpp"
#include "relative.hpp"
#include "unavailable.hpp"

#include "rtkcore/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumo::engine {
namespace {

constexpr double kEarthRadius = 6378137.0;    // m, the eclipse test's shadow cylinder
constexpr double kEarthRate = 7.2921151467e-5;  // rad/s
constexpr double kTiny = 1e-12;               // rad: orbit noon/midnight in the sun's plane
constexpr int kThreeStates = 3, kNoDynamics = 3, kDynamics = 9, kTropZenith = 1, kTropGradients = 3;
constexpr const char* kEclipsingBlock = "BLOCK IIA";

// The satellite's body axes x and y of the nominal yaw attitude; false for a degenerate orbit.
bool yaw_axes(LUMO_TIME_S time, const double* rs, double* exs, double* eys) {
  double rsun[3];
  LUMO_sunmoonpos(LUMO_gpst2utc(time), nullptr, rsun, nullptr, nullptr);
  const double ri[6] = {rs[0], rs[1], rs[2], rs[3] - kEarthRate * rs[1], rs[4] + kEarthRate * rs[0], rs[5]};
  double n[3], p[3], es[3], esun[3], en[3], ep[3], ex[3];
  rtkcore::cross3(ri, ri + 3, n);
  rtkcore::cross3(rsun, n, p);
  if (!rtkcore::normv3(rs, es) || !rtkcore::normv3(rsun, esun) || !rtkcore::normv3(n, en) ||
      !rtkcore::normv3(p, ep)) {
    return false;
  }
  const double beta = rtkcore::kPi / 2.0 - std::acos(std::clamp(rtkcore::dot(esun, en, 3), -1.0, 1.0));
  const double e = std::acos(std::clamp(rtkcore::dot(es, ep, 3), -1.0, 1.0));
  double mu = rtkcore::kPi / 2.0 + (rtkcore::dot(es, esun, 3) <= 0.0 ? -e : e);
  if (mu < -rtkcore::kPi / 2.0) {
    mu += 2.0 * rtkcore::kPi;
  } else if (mu >= rtkcore::kPi / 2.0) {
    mu -= 2.0 * rtkcore::kPi;
  }
  const double yaw = std::fabs(beta) < kTiny && std::fabs(mu) < kTiny
                         ? rtkcore::kPi
                         : std::atan2(-std::tan(beta), std::sin(mu)) + rtkcore::kPi;
  rtkcore::cross3(en, es, ex);
  const double cy = std::cos(yaw), sy = std::sin(yaw);
  for (int i = 0; i < 3; ++i) {
    exs[i] = -sy * en[i] + cy * ex[i];
    eys[i] = -cy * en[i] - sy * ex[i];
  }
  return true;
}

// The iono-free combination of two measurements (m) of frequencies f1 and f2.
double iono_free(double m1, double m2, double f1, double f2) {
  const double d = f1 * f1 - f2 * f2;
  return f1 * f1 / d * m1 - f2 * f2 / d * m2;
}

}  // namespace

PppLayout ppp_layout(const LUMO_PRCOPT_S& opt) {
  PppLayout l{};
  const int nfreq = frequency_count(opt);
  l.nf = opt.iono_option == LUMO_IONOOPT_IFLC ? 1 : nfreq;
  l.np = opt.dynamics ? kDynamics : kNoDynamics;
  l.nt = opt.trop_option == LUMO_TROPOPT_EST ? kTropZenith : opt.trop_option == LUMO_TROPOPT_ESTG ? kTropGradients : 0;
  l.ni = opt.iono_option == LUMO_IONOOPT_EST ? LUMO_MAXSAT : 0;
  l.nd = nfreq >= kThreeStates ? 1 : 0;
  l.nb = LUMO_MAXSAT * l.nf;
  l.nx = l.np + kPppClocks + l.nt + l.ni + l.nd + l.nb;
  return l;
}

void group_delays(const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav, SlotDelays* delays) {
  EphemerisChoice choice;
  choose_ephemerides(obs[0].time, obs, n, *nav, choice);
  for (int i = 0; i < n; ++i) {
    for (int f = 0; f < LUMO_NFREQ; ++f) delays[i].slot[f] = group_delay(obs[i].sat, obs[i].code[f], *nav, choice);
  }
}

Corrected correct_measurements(const LUMO_OBS_DATA_S& obs, const LUMO_NAV_S* nav, const double* azel,
                               const LUMO_PRCOPT_S& opt, const double* dantr, const double* dants, double windup,
                               const SlotDelays& delays) {
  Corrected c{};
  double freq[LUMO_NFREQ];
  for (int f = 0; f < LUMO_NFREQ; ++f) {
    freq[f] = LUMO_sat2freq(obs.sat, obs.code[f], nav);
    if (freq[f] == 0.0 || obs.L[f] == 0.0 || obs.P[f] == 0.0) continue;
    if (LUMO_testsnr(0, f, azel[1], obs.SNR[f] * kSnrUnit, &opt.snr_mask)) continue;
    c.L[f] = obs.L[f] * kLight / freq[f] - dants[f] - dantr[f] - windup * kLight / freq[f];
    if (delays.slot[f].left_out) continue;  // the phase stays, the code is not used
    c.P[f] = finite_or_zero(obs.P[f] - dants[f] - dantr[f] - delays.slot[f].metres);
    if (obs.sat >= 1 && obs.sat <= LUMO_MAXSAT) c.P[f] += code_bias(obs.sat, obs.code[f], *nav);
  }
  if (freq[0] == 0.0 || freq[1] == 0.0) return c;
  if (c.L[0] != 0.0 && c.L[1] != 0.0) c.Lc = iono_free(c.L[0], c.L[1], freq[0], freq[1]);
  // The phases' ambiguities take up whatever constant the code pair differs by.
  const int partner = iono_free_partner(obs, delays.slot[1], delays.slot[kStandInSlot]);
  if (c.P[0] != 0.0 && c.P[partner] != 0.0) c.Pc = iono_free(c.P[0], c.P[partner], freq[0], freq[partner]);
  return c;
}

void exclude_eclipsed(LUMO_TIME_S time, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav, double* rs) {
  double rsun[3], esun[3];
  LUMO_sunmoonpos(LUMO_gpst2utc(time), nullptr, rsun, nullptr, nullptr);
  if (!rtkcore::normv3(rsun, esun)) return;
  for (int i = 0; i < n; ++i) {
    if (obs[i].sat < 1 || obs[i].sat > LUMO_MAXSAT) continue;
    const char* type = nav->pcvs[obs[i].sat - 1].type;
    const size_t length = strnlen(type, sizeof nav->pcvs[0].type);
    if (length > 0 && !memmem(type, length, kEclipsingBlock, std::strlen(kEclipsingBlock))) continue;
    double* r = rs + i * 6;
    const double distance = rtkcore::norm(r, 3);
    if (distance <= 0.0) continue;
    const double angle = std::acos(std::clamp(rtkcore::dot(r, esun, 3) / distance, -1.0, 1.0));
    if (angle < rtkcore::kPi / 2.0 || distance * std::sin(angle) > kEarthRadius) continue;
    r[0] = r[1] = r[2] = 0.0;
  }
}

bool phase_windup(LUMO_TIME_S time, const double* rs, const double* rr, double* windup) {
  double exs[3], eys[3];
  if (!yaw_axes(time, rs, exs, eys)) return false;
  double r[3], ek[3], pos[3];
  for (int i = 0; i < 3; ++i) r[i] = rr[i] - rs[i];
  if (!rtkcore::normv3(r, ek)) return false;
  rtkcore::ecef2pos(rr, pos);
  // The receiver's axes: north and west.
  const double sp = std::sin(pos[0]), cp = std::cos(pos[0]), sl = std::sin(pos[1]), cl = std::cos(pos[1]);
  const double exr[3] = {-sp * cl, -sp * sl, cp}, eyr[3] = {sl, -cl, 0.0};
  double eks[3], ekr[3], ds[3], dr[3], drs[3];
  rtkcore::cross3(ek, eys, eks);
  rtkcore::cross3(ek, eyr, ekr);
  const double ks = rtkcore::dot(ek, exs, 3), kr = rtkcore::dot(ek, exr, 3);
  for (int i = 0; i < 3; ++i) {
    ds[i] = exs[i] - ek[i] * ks - eks[i];
    dr[i] = exr[i] - ek[i] * kr + ekr[i];
  }
  const double lengths = rtkcore::norm(ds, 3) * rtkcore::norm(dr, 3);
  if (!(lengths > 0.0)) return false;
  double ph = std::acos(std::clamp(rtkcore::dot(ds, dr, 3) / lengths, -1.0, 1.0)) / (2.0 * rtkcore::kPi);
  rtkcore::cross3(ds, dr, drs);
  if (rtkcore::dot(ek, drs, 3) < 0.0) ph = -ph;
  *windup = ph + std::floor(*windup - ph + 0.5);
  return true;
}

}  // namespace lumo::engine

#include "rtkcore/geometry.hpp"

#include "rtkcore/matrix.hpp"

#include <cmath>

namespace rtkcore {
namespace {

constexpr double kConvergedHeight = 1e-4;   // ecef2pos stops when z changes by less (m)
constexpr int kMaxHeightRounds = 100;       // ecef2pos ends here for input that never settles
constexpr double kOnAxis = 1e-12;           // x^2 + y^2 at or below this lies on the polar axis (m^2)
constexpr double kZenithHorizontal = 1e-12; // east^2 + north^2 below this gives azimuth 0
constexpr int kDopParameters = 4;           // east, north, up, clock
constexpr double kSecondsPerDegree = 3600.0;
constexpr double kMinutesPerDegree = 60.0;

double root_or_zero(double x) { return x >= 0.0 ? std::sqrt(x) : 0.0; }  // NaN gives 0 too

}  // namespace

double dot(const double* a, const double* b, int n) {
  double sum = 0.0;
  while (--n >= 0) sum += a[n] * b[n];
  return sum;
}

double norm(const double* a, int n) { return std::sqrt(dot(a, a, n)); }

int normv3(const double* a, double* b) {
  const double r = norm(a, 3);
  if (r <= 0.0) return 0;
  for (int i = 0; i < 3; ++i) b[i] = a[i] / r;
  return 1;
}

void cross3(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

void ecef2pos(const double* r, double* pos) {
  const double r2 = r[0] * r[0] + r[1] * r[1];
  double z = r[2], previous = 0.0, v = kWgs84A;
  for (int round = 0; round < kMaxHeightRounds && std::fabs(z - previous) >= kConvergedHeight; ++round) {
    previous = z;
    const double sinp = z / std::sqrt(r2 + z * z);
    v = kWgs84A / std::sqrt(1.0 - kWgs84E2 * sinp * sinp);
    z = r[2] + v * kWgs84E2 * sinp;
  }
  pos[0] = r2 > kOnAxis ? std::atan(z / std::sqrt(r2)) : (r[2] > 0.0 ? kPi / 2.0 : -kPi / 2.0);
  pos[1] = r2 > kOnAxis ? std::atan2(r[1], r[0]) : 0.0;
  pos[2] = std::sqrt(r2 + z * z) - v;
}

void pos2ecef(const double* pos, double* r) {
  const double sinp = std::sin(pos[0]), cosp = std::cos(pos[0]);
  const double sinl = std::sin(pos[1]), cosl = std::cos(pos[1]);
  const double v = kWgs84A / std::sqrt(1.0 - kWgs84E2 * sinp * sinp);
  r[0] = (v + pos[2]) * cosp * cosl;
  r[1] = (v + pos[2]) * cosp * sinl;
  r[2] = (v * (1.0 - kWgs84E2) + pos[2]) * sinp;
}

void xyz2enu(const double* pos, double* E) {
  const double sinp = std::sin(pos[0]), cosp = std::cos(pos[0]);
  const double sinl = std::sin(pos[1]), cosl = std::cos(pos[1]);
  E[0] = -sinl;        E[3] = cosl;         E[6] = 0.0;
  E[1] = -sinp * cosl; E[4] = -sinp * sinl; E[7] = cosp;
  E[2] = cosp * cosl;  E[5] = cosp * sinl;  E[8] = sinp;
}

void ecef2enu(const double* pos, const double* r, double* e) {
  double E[9];
  xyz2enu(pos, E);
  matmul("NN", 3, 1, 3, 1.0, E, r, 0.0, e);
}

void enu2ecef(const double* pos, const double* e, double* r) {
  double E[9];
  xyz2enu(pos, E);
  matmul("TN", 3, 1, 3, 1.0, E, e, 0.0, r);
}

void covenu(const double* pos, const double* P, double* Q) {
  double E[9], EP[9];
  xyz2enu(pos, E);
  matmul("NN", 3, 3, 3, 1.0, E, P, 0.0, EP);
  matmul("NT", 3, 3, 3, 1.0, EP, E, 0.0, Q);
}

void covecef(const double* pos, const double* Q, double* P) {
  double E[9], EQ[9];
  xyz2enu(pos, E);
  matmul("TN", 3, 3, 3, 1.0, E, Q, 0.0, EQ);
  matmul("NN", 3, 3, 3, 1.0, EQ, E, 0.0, P);
}

void deg2dms(double deg, double* dms, int ndec) {
  const double unit = std::pow(0.1, ndec);
  double x = std::fabs(deg);
  dms[0] = std::floor(x);
  x = (x - dms[0]) * kMinutesPerDegree;
  dms[1] = std::floor(x);
  x = (x - dms[1]) * kMinutesPerDegree;
  dms[2] = std::floor(x / unit + 0.5) * unit;
  if (dms[2] >= kMinutesPerDegree) {
    dms[2] = 0.0;
    dms[1] += 1.0;
    if (dms[1] >= kMinutesPerDegree) {
      dms[1] = 0.0;
      dms[0] += 1.0;
    }
  }
  if (deg < 0.0) dms[0] = -dms[0];
}

double dms2deg(const double* dms) {
  // The sign sits on the degrees, which are -0 for a negative angle under one degree.
  const double deg = std::fabs(dms[0]) + dms[1] / kMinutesPerDegree + dms[2] / kSecondsPerDegree;
  return std::signbit(dms[0]) ? -deg : deg;
}

double geodist(const double* rs, const double* rr, double* e) {
  if (norm(rs, 3) < kWgs84A) return -1.0;
  for (int i = 0; i < 3; ++i) e[i] = rs[i] - rr[i];
  const double r = norm(e, 3);
  for (int i = 0; i < 3; ++i) e[i] /= r;
  return r + kEarthRotation * (rs[0] * rr[1] - rs[1] * rr[0]) / kLightSpeed;
}

double satazel(const double* pos, const double* e, double* azel) {
  double az = 0.0, el = kPi / 2.0;
  if (pos[2] > -kWgs84A) {
    double enu[3];
    ecef2enu(pos, e, enu);
    az = dot(enu, enu, 2) < kZenithHorizontal ? 0.0 : std::atan2(enu[0], enu[1]);
    if (az < 0.0) az += 2.0 * kPi;
    el = std::asin(enu[2]);
  }
  if (azel) {
    azel[0] = az;
    azel[1] = el;
  }
  return el;
}

void dops(int ns, const double* azel, double elmin, double* dop) {
  constexpr int n = kDopParameters;
  for (int i = 0; i < n; ++i) dop[i] = 0.0;
  // H H^T summed direction by direction, in the order the rows of H would be multiplied.
  double Q[n * n] = {};
  int used = 0;
  for (int i = 0; i < ns; ++i) {
    const double az = azel[2 * i], el = azel[2 * i + 1];
    if (!(el >= elmin && el > 0.0)) continue;
    const double h[n] = {std::cos(el) * std::sin(az), std::cos(el) * std::cos(az), std::sin(el), 1.0};
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) Q[r + c * n] += h[r] * h[c];
    }
    ++used;
  }
  double lu[n * n], scale[n];
  int index[n];
  if (used < n || matinv(Q, Q, n, lu, scale, index) != 0) return;
  dop[0] = root_or_zero(Q[0] + Q[5] + Q[10] + Q[15]);
  dop[1] = root_or_zero(Q[0] + Q[5] + Q[10]);
  dop[2] = root_or_zero(Q[0] + Q[5]);
  dop[3] = root_or_zero(Q[10]);
}

}  // namespace rtkcore

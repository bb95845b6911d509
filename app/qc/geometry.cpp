// The toolkit's coordinates and satellite geometry: the core's routines, with the toolkit's cap on directions.
#include "qc_geometry.h"

#include "core_forward.h"

#include "rtkcore/geometry.hpp"

#include <cmath>

// The core's routines as they are: {result, name, core routine, result for a null pointer, parameters,
// arguments}.
#define QC_CORE_GEOMETRY(X)                                                                         \
  X(void, pos2ecef, pos2ecef, void(), (const double* pos, double* r), (pos, r))                     \
  X(void, ecef2pos, ecef2pos, void(), (const double* r, double* pos), (r, pos))                     \
  X(void, xyz2enu, xyz2enu, void(), (const double* pos, double* E), (pos, E))                       \
  X(void, ecef2enu, ecef2enu, void(), (const double* pos, const double* r, double* e), (pos, r, e)) \
  X(void, enu2ecef, enu2ecef, void(), (const double* pos, const double* e, double* r), (pos, e, r)) \
  X(void, covenu, covenu, void(), (const double* pos, const double* P, double* Q), (pos, P, Q))     \
  X(void, covecef, covecef, void(), (const double* pos, const double* Q, double* P), (pos, Q, P))   \
  X(double, dot, dot, 0.0, (const double* a, const double* b, int n), (a, b, n))                    \
  X(double, norm, norm, 0.0, (const double* a, int n), (a, n))                                      \
  X(int, normv3, normv3, 0, (const double* a, double* b), (a, b))                                   \
  X(void, cross3, cross3, void(), (const double* a, const double* b, double* w), (a, b, w))         \
  X(void, deg2dms, deg2dms, void(), (double deg, double* dms, int ndec), (deg, dms, ndec))          \
  X(double, dms2deg, dms2deg, 0.0, (const double* dms), (dms))                                      \
  X(double, geodist, geodist, -1.0, (const double* rs, const double* rr, double* e), (rs, rr, e))

extern "C" {

QC_CORE_GEOMETRY(QC_FORWARD)

double satazel(const double* pos, const double* e, double* azel) {
  return qc_no_null(pos, e) ? rtkcore::satazel(pos, e, azel) : 0.0;
}

void dops(int ns, const double* azel, double elmin, double* dop) {
  if (!dop) return;
  if (!azel) ns = 0;
  rtkcore::dops(ns < kQcMaxDopDirections ? ns : kQcMaxDopDirections, azel, elmin, dop);
}

double calHerr(const double* r, const double* rref) {
  if (!qc_no_null(r, rref)) return 0.0;
  const double d[3] = {r[0] - rref[0], r[1] - rref[1], r[2] - rref[2]};
  double pos[3], enu[3];
  rtkcore::ecef2pos(rref, pos);
  rtkcore::ecef2enu(pos, d, enu);
  return std::sqrt(enu[0] * enu[0] + enu[1] * enu[1]);
}

}  // extern "C"

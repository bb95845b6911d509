/* Coordinates, geometry, matrices and estimation of lumo's positioning base.
 *
 * Matrices are column-major arrays of doubles: element (i, j) of a matrix with n rows is at index i + j * n.
 * The allocating routines return memory the caller releases with free(). When an allocation fails the library
 * prints "matrix memory allocation error: n=%d,m=%d\n" (or the integer-matrix form) to standard error and
 * ends the process with exit code -9; callers never see a NULL for a valid size.
 *
 * Positions: geodetic {latitude rad, longitude rad, ellipsoidal height m} on WGS-84 (a = 6378137 m,
 * e^2 = 0.0066943799901413165); ECEF {x, y, z} m; local {east, north, up}; directions {azimuth rad clockwise
 * from north, elevation rad}. */
#ifndef LUMO_RTK_GEOMETRY_H
#define LUMO_RTK_GEOMETRY_H

#include "lumo_rtk_records.h"

#define LUMO_CHISQR_COUNT 100

LUMO_BEGIN_DECLS

/* n x m doubles (uninitialised, zero or identity) and n x m ints; NULL without a message when n <= 0 or
 * m <= 0. */
LUMO_EXPORT double* LUMO_mat(int n, int m);
LUMO_EXPORT int* LUMO_imat(int n, int m);
LUMO_EXPORT double* LUMO_zeros(int n, int m);
LUMO_EXPORT double* LUMO_eye(int n);

/* A = B (n x m, not overlapping). */
LUMO_EXPORT void LUMO_matcpy(double* A, const double* B, int n, int m);
/* D (n x k) = alpha * op(A) * op(B) + beta * D, op by tr "NN", "NT", "TN" or "TT" (A n x m or m x n stored,
 * B m x k or k x m stored); with beta 0 D is written without being read. */
LUMO_EXPORT void LUMO_matmul(const char* tr, int n, int k, int m, double alpha, const double* A,
                             const double* B, double beta, double* D);
/* Inverts the n x n matrix A in place: 0, or -1 with A unchanged when it is singular (or n <= 0). */
LUMO_EXPORT int LUMO_matinv(double* A, int n);
/* X (n x m) = A^-1 Y, or A^-T Y when tr[0] is not 'N'; A unchanged; -1 (X not written) when singular. */
LUMO_EXPORT int LUMO_solve(const char* tr, const double* A, const double* Y, int n, int m, double* X);
/* Least squares over m measurements y with the transposed design matrix A (n x m): Q = (A A^T)^-1 (n x n),
 * x = Q A y. -1 when m < n or A A^T is singular (x not written), else 0. */
LUMO_EXPORT int LUMO_lsq(const double* A, const double* y, int n, int m, double* x, double* Q);
/* Kalman measurement update of the states with x[i] != 0 and P(i,i) > 0: H n x m (transposed design), v the
 * m innovations, R m x m. 0, or -1 when the innovation covariance is singular (x and P unchanged). */
LUMO_EXPORT int LUMO_filter(double* x, double* P, const double* H, const double* v, const double* R, int n,
                            int m);
/* Combines forward (xf, Qf) and backward (xb, Qb) estimates: Qs = (Qf^-1 + Qb^-1)^-1,
 * xs = Qs (Qf^-1 xf + Qb^-1 xb). -1 when an inversion fails (xs, Qs not written). */
LUMO_EXPORT int LUMO_smoother(const double* xf, const double* Qf, const double* xb, const double* Qb, int n,
                              double* xs, double* Qs);

/* 0.1 % upper quantiles of the chi-square distribution for 1-100 degrees of freedom (index dof - 1). */
LUMO_EXPORT extern const double LUMO_chisqr[LUMO_CHISQR_COUNT];

/* Vectors: inner product (summed from the last index down; 0 for n <= 0), Euclidean norm, unit vector
 * (0 and b untouched for a zero vector, else 1), cross product. */
LUMO_EXPORT double LUMO_dot(const double* a, const double* b, int n);
LUMO_EXPORT double LUMO_norm(const double* a, int n);
LUMO_EXPORT int LUMO_normv3(const double* a, double* b);
LUMO_EXPORT void LUMO_cross3(const double* a, const double* b, double* c);

/* Geodetic position and ECEF. */
LUMO_EXPORT void LUMO_ecef2pos(const double* r, double* pos);
LUMO_EXPORT void LUMO_pos2ecef(const double* pos, double* r);
/* E (3 x 3) rotates ECEF vectors into local east/north/up at pos. */
LUMO_EXPORT void LUMO_xyz2enu(const double* pos, double* E);
LUMO_EXPORT void LUMO_ecef2enu(const double* pos, const double* r, double* e);
LUMO_EXPORT void LUMO_enu2ecef(const double* pos, const double* e, double* r);
/* Covariances (3 x 3): ECEF P to local Q = E P E^T, and back P = E^T Q E. */
LUMO_EXPORT void LUMO_covenu(const double* pos, const double* P, double* Q);
LUMO_EXPORT void LUMO_covecef(const double* pos, const double* Q, double* P);

/* Degrees to {degrees, minutes, seconds} with the seconds rounded to ndec decimals, carries applied and the
 * sign on the degrees; and back. */
LUMO_EXPORT void LUMO_deg2dms(double deg, double* dms, int ndec);
LUMO_EXPORT double LUMO_dms2deg(const double* dms);

/* Range from receiver rr to satellite rs with the earth-rotation term, and the line-of-sight unit vector e;
 * -1 (e untouched) when rs is closer than 6378137 m to the earth's centre. */
LUMO_EXPORT double LUMO_geodist(const double* rs, const double* rr, double* e);
/* Elevation of line of sight e at pos, with {azimuth in [0, 2 pi), elevation} into azel when not NULL;
 * a height at or below -6378137 m gives azimuth 0 and elevation pi/2. */
LUMO_EXPORT double LUMO_satazel(const double* pos, const double* e, double* azel);
/* {GDOP, PDOP, HDOP, VDOP} of the first min(ns, 231) directions with elevation >= elmin and > 0; all 0 for
 * fewer than four or a singular geometry. */
LUMO_EXPORT void LUMO_dops(int ns, const double* azel, double elmin, double* dop);

LUMO_END_DECLS

#endif

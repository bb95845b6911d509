// lumo's vectors, coordinates and satellite geometry: the core's routines behind NULL checks.
#include "lumo_rtk_geometry.h"
#include "lumo_rtk_records.h"
#include "rtkcore/geometry.hpp"

namespace {

constexpr int kMaxDopDirections = LUMO_MAXSAT;

}  // namespace

extern "C" {

double LUMO_dot(const double* a, const double* b, int n) { return a && b ? rtkcore::dot(a, b, n) : 0.0; }

double LUMO_norm(const double* a, int n) { return a ? rtkcore::norm(a, n) : 0.0; }

int LUMO_normv3(const double* a, double* b) { return a && b ? rtkcore::normv3(a, b) : 0; }

void LUMO_cross3(const double* a, const double* b, double* c) {
  if (a && b && c) rtkcore::cross3(a, b, c);
}

void LUMO_ecef2pos(const double* r, double* pos) {
  if (r && pos) rtkcore::ecef2pos(r, pos);
}

void LUMO_pos2ecef(const double* pos, double* r) {
  if (pos && r) rtkcore::pos2ecef(pos, r);
}

void LUMO_xyz2enu(const double* pos, double* E) {
  if (pos && E) rtkcore::xyz2enu(pos, E);
}

void LUMO_ecef2enu(const double* pos, const double* r, double* e) {
  if (pos && r && e) rtkcore::ecef2enu(pos, r, e);
}

void LUMO_enu2ecef(const double* pos, const double* e, double* r) {
  if (pos && e && r) rtkcore::enu2ecef(pos, e, r);
}

void LUMO_covenu(const double* pos, const double* P, double* Q) {
  if (pos && P && Q) rtkcore::covenu(pos, P, Q);
}

void LUMO_covecef(const double* pos, const double* Q, double* P) {
  if (pos && Q && P) rtkcore::covecef(pos, Q, P);
}

void LUMO_deg2dms(double deg, double* dms, int ndec) {
  if (dms) rtkcore::deg2dms(deg, dms, ndec);
}

double LUMO_dms2deg(const double* dms) { return dms ? rtkcore::dms2deg(dms) : 0.0; }

double LUMO_geodist(const double* rs, const double* rr, double* e) {
  return rs && rr && e ? rtkcore::geodist(rs, rr, e) : -1.0;
}

double LUMO_satazel(const double* pos, const double* e, double* azel) {
  return pos && e ? rtkcore::satazel(pos, e, azel) : 0.0;
}

void LUMO_dops(int ns, const double* azel, double elmin, double* dop) {
  if (!dop) return;
  if (!azel) ns = 0;
  rtkcore::dops(ns < kMaxDopDirections ? ns : kMaxDopDirections, azel, elmin, dop);
}

}  // extern "C"

// Earth tides at a site, the sun and the moon, and the BLQ and ERP files, over the shared core.
#include "lumo_rtk.h"

#include "rtkcore/earth_rotation.hpp"
#include "rtkcore/ocean_loading_file.hpp"
#include "rtkcore/sun_moon.hpp"
#include "rtkcore/tide.hpp"

#include <cstdlib>

namespace {

void add_local(const double* pos, const double* enu, double* dr) {
  double ecef[3];
  LUMO_enu2ecef(pos, enu, ecef);
  for (int i = 0; i < 3; ++i) dr[i] += ecef[i];
}

}  // namespace

extern "C" {

LUMO_EXPORT void LUMO_sunmoonpos(LUMO_TIME_S tutc, const double* erpv, double* rsun, double* rmoon, double* gmst) {
  const double none[LUMO_ERP_VALUES] = {};
  const double* e = erpv ? erpv : none;
  const double mjd = rtkcore::modified_julian_date(tutc);
  const double days = mjd + e[2] / rtkcore::kSecondsPerDay - rtkcore::kMjdJ2000;
  const double angle = rtkcore::gmst(mjd, e[2]);
  double eci[3];
  if (rsun) {
    rtkcore::sun_position_eci(days, eci);
    rtkcore::eci_to_ecef(eci, angle, e[0], e[1], rsun);
  }
  if (rmoon) {
    rtkcore::moon_position_eci(days, eci);
    rtkcore::eci_to_ecef(eci, angle, e[0], e[1], rmoon);
  }
  if (gmst) *gmst = angle;
}

LUMO_EXPORT void LUMO_tidedisp(LUMO_TIME_S tutc, const double* rr, int mode, const LUMO_ERP_DATA_S* erp,
                               const double* odisp, double* dr) {
  if (!dr) return;
  dr[0] = dr[1] = dr[2] = 0.0;
  if (!rr || LUMO_norm(rr, 3) <= 0.0) return;
  const double mjd = rtkcore::modified_julian_date(tutc);
  double erpv[LUMO_ERP_VALUES] = {};
  const bool have_erp = erp && rtkcore::erp_values(erp, mjd, erpv);
  double pos[3];
  LUMO_ecef2pos(rr, pos);
  if (mode & LUMO_TIDE_SOLID) {
    double rsun[3], rmoon[3], solid[3];
    LUMO_sunmoonpos(tutc, erpv, rsun, rmoon, nullptr);
    rtkcore::solid_earth_tide(rr, rsun, rmoon, solid);
    for (int i = 0; i < 3; ++i) dr[i] += solid[i];
  }
  double enu[3];
  if ((mode & LUMO_TIDE_OCEAN) && odisp) {
    rtkcore::ocean_loading_tide(mjd, odisp, enu);
    add_local(pos, enu, dr);
  }
  if ((mode & LUMO_TIDE_POLE) && have_erp) {
    rtkcore::pole_tide(mjd, pos[0], pos[1], erpv[0], erpv[1], enu);
    add_local(pos, enu, dr);
  }
}

LUMO_EXPORT int LUMO_readblq(const char* file, const char* sta, double* odisp) {
  return file && odisp ? rtkcore::read_blq_file(file, sta, odisp) : 0;
}

LUMO_EXPORT int LUMO_readerp(const char* file, LUMO_ERP_DATA_S* erp) {
  return file && erp ? rtkcore::read_erp_file(file, erp, std::realloc, std::free) : 0;
}

}  // extern "C"

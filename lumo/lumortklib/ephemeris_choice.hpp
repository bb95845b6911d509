// The broadcast ephemerides of one epoch's satellites, chosen once for the epoch: a satellite's orbit, clock and
// group delays all come from the one record chosen for it, so that the delays fit the clock they correct.
#pragma once

#include "lumo_rtk.h"

#include "rtkcore/ephemeris_selection.hpp"

#include <array>

namespace lumo::engine {

// The chosen record of each satellite (by satellite number - 1) in nav's eph, geph and seph arrays.
struct EphemerisChoice {
  std::array<rtkcore::Nearest, LUMO_MAXSAT> eph, geph, seph;

  // The chosen broadcast (GPS, Galileo, QZSS, BeiDou, NavIC), GLONASS or SBAS ephemeris of a satellite; null
  // when it has none.
  const LUMO_EPH_S* broadcast(const LUMO_NAV_S& nav, int sat) const;
  const LUMO_GEPH_S* glonass(const LUMO_NAV_S& nav, int sat) const;
  const LUMO_SEPH_S* sbas(const LUMO_NAV_S& nav, int sat) const;
};

// The ephemerides nearest to time teph of the satellites of the first LUMO_SATPOSS_MAX records (Galileo: of the
// selected data source, toe before teph), as LUMO_satposs chooses them.
void choose_ephemerides(LUMO_TIME_S teph, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S& nav,
                        EphemerisChoice& choice);

// LUMO_satposs with the ephemerides already chosen for the records.
void satellite_states(const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S& nav, int ephopt,
                      const EphemerisChoice& choice, double* rs, double* dts, double* var, int* svh);

}  // namespace lumo::engine

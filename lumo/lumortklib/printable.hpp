// What the solution writers may print: never a number that is not finite. A record holding one where a writer
// would print it is written as its format writes an unavailable one (or not at all), and a position from which
// no finite latitude, longitude and height follow is no position: no writer writes it, no reader takes it.
#pragma once

#include "lumo_rtk.h"

#include "rtkcore/geometry.hpp"

#include <cmath>

namespace lumo::engine {

// The numbers a writer prints, noted as they pass: the record is written only when every one was finite.
class PrintedNumbers {
 public:
  double operator()(double value) {
    finite_ = finite_ && std::isfinite(value);
    return value;
  }
  bool finite() const { return finite_; }

 private:
  bool finite_ = true;
};

// The geodetic position (latitude, longitude in rad, ellipsoidal height in m) of an ECEF position into pos;
// false when it is not finite, as for a position not finite or one so far out that its height overflows.
inline bool geodetic_position(const double* ecef, double* pos) {
  rtkcore::ecef2pos(ecef, pos);
  return std::isfinite(pos[0]) && std::isfinite(pos[1]) && std::isfinite(pos[2]);
}

// The geodetic position of a solution to write into pos; false when there is none: no status, a time whose
// seconds are not finite, or no geodetic position.
inline bool writable_position(const LUMO_SOL_S& sol, double* pos) {
  return sol.status != LUMO_SOLQ_NONE && std::isfinite(sol.time.sec) && geodetic_position(sol.pos_vel, pos);
}

}  // namespace lumo::engine

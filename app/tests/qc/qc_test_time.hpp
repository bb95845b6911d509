// The toolkit's time of a calendar epoch, for the tests.
#pragma once

#include "qc_time.h"

namespace qc_test {

inline gtime at(double y, double mo, double d, double h = 0, double mi = 0, double s = 0) {
  const double ep[6] = {y, mo, d, h, mi, s};
  return epoch2time(ep);
}

}  // namespace qc_test

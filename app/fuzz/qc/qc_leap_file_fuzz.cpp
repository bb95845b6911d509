// Leap-second files of any content through read_leaps, then the table in use by the UTC conversions; the
// built-in table comes back after every input.
#include "file_input.hpp"
#include "qc_time.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFile input;
  static double builtin[kQcLeapRows][kQcLeapColumns];
  static bool saved = false;
  if (!saved) {
    std::memcpy(builtin, leaps, sizeof leaps);
    saved = true;
  }
  const int result = read_leaps(input.write(data, size));
  if (result != 0 && result != 1) std::abort();
  if (result == 0 && std::memcmp(builtin, leaps, sizeof leaps) != 0) std::abort();  // a failed read keeps the table
  const double ep[6] = {2025, 3, 11, 12, 0, 0};
  const gtime t = epoch2time(ep);
  utc2gpst(gpst2utc(t));
  gpst2utc(gtime{1, 0.0});
  std::memcpy(leaps, builtin, sizeof leaps);
  return 0;
}

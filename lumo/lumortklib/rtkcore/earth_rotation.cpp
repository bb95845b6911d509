#include "rtkcore/earth_rotation.hpp"

namespace rtkcore {

bool read_erp_columns(const char* line, double v[kErpColumns]) {
  constexpr int kLeadingColumns = 5;  // mjd, xp, yp, UT1 - UTC, length of day
  double read[kErpColumns];
  const int n = std::sscanf(line, "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &read[0], &read[1],
                            &read[2], &read[3], &read[4], &read[5], &read[6], &read[7], &read[8], &read[9],
                            &read[10], &read[11], &read[12], &read[13]);
  if (n < kLeadingColumns) return false;
  for (int i = 0; i < n; ++i) v[i] = read[i];
  return true;
}

}  // namespace rtkcore

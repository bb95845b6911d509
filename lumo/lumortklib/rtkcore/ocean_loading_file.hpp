// Ocean loading coefficients of one station from a BLQ text file.
#pragma once

#include "rtkcore/tide.hpp"

namespace rtkcore {

// Finds the station (its name upper-cased, at most 16 characters) in the file and reads its six rows of eleven
// values into odisp[row + 6 x constituent]. 1 when found with six rows; 0 (odisp untouched) when the file cannot
// be opened or the station has no six complete rows. Lines are read 255 characters at a time.
int read_blq_file(const char* path, const char* station, double odisp[kOceanLoadingValues]);

}  // namespace rtkcore

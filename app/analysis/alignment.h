// One pass over the recordings of an analysis: the rover's RTCM drives it, the base's RTCM and (Dynamic) the
// NMEA truth are read forward until they reach each rover epoch; every rover epoch with a base epoch of the
// same time goes to the epoch callback. One line per complete rover and base epoch goes into the time files
// <prefix>_ms_time.csv and <prefix>_bs_time.csv. Uses the process-wide state of rtcm_epoch.h: one at a time.
#pragma once

#include "analysis_records.h"

#include <cstddef>
#include <string>

inline constexpr std::size_t kAlignmentBlock = 10240;  // the rover file is read in blocks of this size
inline constexpr const char* kRoverTimesSuffix = "_ms_time.csv";
inline constexpr const char* kBaseTimesSuffix = "_bs_time.csv";
inline constexpr int kAlignmentDecimals = 4;           // epochs within 1e-4 s are the same

// 0 after a complete pass; 1 when an input file could not be opened (printed on standard error). The truth file
// is needed for every type but ZeroBaseLine (1). decimals > 0 cuts rover and truth times to that many decimals
// before they are compared.
int alignFiles(const std::string& roverPath, const std::string& truthPath, const std::string& basePath,
               const std::string& prefix, int decimals, const dv::ProgressCallback& progress,
               const dv::EpochCallback& onEpoch, int type, std::size_t blockSize);

// With tol = 10^-n: 0 when |a - b| <= tol, -1 when a - b < -tol, 1 when a - b > tol.
int compareWithin(double a, double b, int n);

// How the analysis writes its reports: times with millisecond decimals, shares, progress in steps of 0.1 %,
// and the text of a value that is missing.
#pragma once

inline constexpr int kTimeDecimals = 3;
inline constexpr double kPercent = 100.0;
inline constexpr double kPermille = 1000.0;
inline constexpr const char* kNotAvailable = "N/A";

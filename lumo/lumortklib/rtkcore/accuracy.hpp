// Broadcast accuracy indices: the URA values (GPS, QZSS, BeiDou, NavIC, SBAS) and the Galileo SISA index
// ranges.
#pragma once

namespace rtkcore {

// URA value in metres of index 0-14; any other index stands for kUraBeyond.
inline constexpr int kUraIndices = 15;
inline constexpr double kUraMetres[kUraIndices] = {2.4,   3.4,   4.85,  6.85,   9.65,   13.65,  24.0,  48.0,
                                                   96.0,  192.0, 384.0, 768.0,  1536.0, 3072.0, 6144.0};
inline constexpr double kUraBeyond = 6144.0;

// Galileo SISA: index i of a range from first_index to last_index stands for base + step * (i - first_index)
// metres; indices above the last range stand for kSisaBeyond.
struct SisaRange {
  int first_index, last_index;
  double base, step;
};
inline constexpr SisaRange kSisaRanges[] = {
    {0, 49, 0.0, 0.01}, {50, 74, 0.5, 0.02}, {75, 99, 1.0, 0.04}, {100, 125, 2.0, 0.16}};
inline constexpr double kSisaBeyond = 500.0;

}  // namespace rtkcore

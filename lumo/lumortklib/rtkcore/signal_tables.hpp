// Signal vocabulary of the positioning base: system bits, the 68 observation codes, carrier bands with their
// frequencies and frequency indices, code priorities and the RTCM MSM signal tables.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace rtkcore {

// System bits.
inline constexpr int kSysGps = 0x01;
inline constexpr int kSysSbs = 0x02;
inline constexpr int kSysGlo = 0x04;
inline constexpr int kSysGal = 0x08;
inline constexpr int kSysQzs = 0x10;
inline constexpr int kSysBds = 0x20;
inline constexpr int kSysIrn = 0x40;
inline constexpr int kSysLeo = 0x80;

// The seven signal systems in the order of the priority rows and MSM tables.
inline constexpr int kSignalSystems = 7;
inline constexpr int kSignalSystemBits[kSignalSystems] = {kSysGps, kSysGlo, kSysGal, kSysQzs,
                                                          kSysSbs, kSysBds, kSysIrn};

// Row of a system bit in the tables below, -1 for anything but one of the seven bits.
constexpr int signal_system_row(int sys) {
  for (int row = 0; row < kSignalSystems; ++row) {
    if (kSignalSystemBits[row] == sys) return row;
  }
  return -1;
}

// Observation codes: number 1-68 is the index of its two-character text; 0 is none.
inline constexpr int kMaxCode = 68;
inline constexpr const char* kObsCodes[kMaxCode + 1] = {
    "",   "1C", "1P", "1W", "1Y", "1M", "1N", "1S", "1L", "1E", "1A", "1B", "1X", "1Z", "2C", "2D", "2S",
    "2L", "2X", "2P", "2W", "2Y", "2M", "2N", "5I", "5Q", "5X", "7I", "7Q", "7X", "6A", "6B", "6C",
    "6X", "6Z", "6S", "6L", "8L", "8Q", "8X", "2I", "2Q", "6I", "6Q", "3I", "3Q", "3X", "1I", "1Q",
    "5A", "5B", "5C", "9A", "9B", "9C", "9X", "1D", "5D", "5P", "5Z", "6E", "7D", "7P", "7Z", "8D",
    "8P", "4A", "4B", "4X"};

// A carrier band of a system: its digit (first character of the code text), frequency, frequency index and,
// for GLONASS FDMA bands, the frequency step per channel.
struct Band {
  char digit;
  double hz;
  int index;
  double hz_per_channel;
};

inline constexpr int kMaxBands = 6;
inline constexpr int kMinGloChannel = -7;
inline constexpr int kMaxGloChannel = 6;

struct SystemBands {
  int sys;
  std::array<Band, kMaxBands> bands;  // unused entries have digit 0
};

inline constexpr SystemBands kBands[] = {
    {kSysGps, {{{'1', 1575.42e6, 0, 0}, {'2', 1227.60e6, 1, 0}, {'5', 1176.45e6, 2, 0}}}},
    {kSysSbs, {{{'1', 1575.42e6, 0, 0}, {'5', 1176.45e6, 1, 0}}}},
    {kSysGlo,
     {{{'1', 1602.0e6, 0, 0.5625e6},
       {'2', 1246.0e6, 1, 0.4375e6},
       {'3', 1202.025e6, 2, 0},
       {'4', 1600.995e6, 0, 0},
       {'6', 1248.06e6, 1, 0}}}},
    {kSysGal,
     {{{'1', 1575.42e6, 0, 0},
       {'7', 1207.14e6, 1, 0},
       {'5', 1176.45e6, 2, 0},
       {'6', 1278.75e6, 3, 0},
       {'8', 1191.795e6, 4, 0}}}},
    {kSysQzs, {{{'1', 1575.42e6, 0, 0}, {'2', 1227.60e6, 1, 0}, {'5', 1176.45e6, 2, 0}, {'6', 1278.75e6, 3, 0}}}},
    {kSysBds,
     {{{'1', 1575.42e6, 0, 0},
       {'2', 1561.098e6, 0, 0},
       {'7', 1207.14e6, 1, 0},
       {'5', 1176.45e6, 2, 0},
       {'6', 1268.52e6, 3, 0},
       {'8', 1191.795e6, 4, 0}}}},
    {kSysIrn, {{{'5', 1176.45e6, 0, 0}, {'9', 2492.028e6, 1, 0}}}},
};

// Code priorities per system row and frequency index: the attribute letters (second code character), most
// preferred first.
inline constexpr int kPriorityIndices = 7;
inline constexpr int kPriorityTextSize = 16;
using CodePriorities = char[kSignalSystems][kPriorityIndices][kPriorityTextSize];
inline constexpr CodePriorities kCodePriorities = {
    {"CPYWMNSL", "PYWCMNDLSX", "IQX", "", "", "", ""},  // GPS
    {"CPABX", "PCABX", "IQX", "", "", "", ""},          // GLONASS
    {"CABXZ", "IQX", "IQX", "ABCXZ", "IQX", "", ""},    // Galileo
    {"CLSXZ", "LSX", "IQXDPZ", "LSXEZ", "", "", ""},    // QZSS
    {"C", "IQX", "", "", "", "", ""},                   // SBAS
    {"IQXDPAN", "IQXDPZ", "DPX", "IQXA", "DPX", "", ""}, // BeiDou
    {"ABCX", "ABCX", "", "", "", "", ""},               // NavIC
};

// RTCM MSM signal tables: per system row the code text of each signal id 1-32 at index id - 1.
inline constexpr int kMsmSignals = 32;
using MsmTable = std::array<const char*, kMsmSignals>;

constexpr MsmTable msm_table(std::initializer_list<std::pair<int, const char*>> ids) {
  MsmTable table{};
  for (auto& entry : table) entry = "";
  for (const auto& entry : ids) table[entry.first - 1] = entry.second;
  return table;
}

inline constexpr MsmTable kMsmTables[kSignalSystems] = {
    msm_table({{2, "1C"}, {3, "1P"}, {4, "1W"}, {8, "2C"}, {9, "2P"}, {10, "2W"}, {15, "2S"}, {16, "2L"},
               {17, "2X"}, {22, "5I"}, {23, "5Q"}, {24, "5X"}, {30, "1S"}, {31, "1L"}, {32, "1X"}}),  // GPS
    msm_table({{2, "1C"}, {3, "1P"}, {8, "2C"}, {9, "2P"}}),                                          // GLONASS
    msm_table({{2, "1C"}, {3, "1A"}, {4, "1B"}, {5, "1X"}, {6, "1Z"}, {8, "6C"}, {9, "6A"}, {10, "6B"},
               {11, "6X"}, {12, "6Z"}, {14, "7I"}, {15, "7Q"}, {16, "7X"}, {18, "8I"}, {19, "8Q"},
               {20, "8X"}, {22, "5I"}, {23, "5Q"}, {24, "5X"}}),  // Galileo
    msm_table({{2, "1C"}, {9, "6S"}, {10, "6L"}, {11, "6X"}, {15, "2S"}, {16, "2L"}, {17, "2X"}, {22, "5I"},
               {23, "5Q"}, {24, "5X"}, {30, "1S"}, {31, "1L"}, {32, "1X"}}),  // QZSS
    msm_table({{2, "1C"}, {22, "5I"}, {23, "5Q"}, {24, "5X"}}),              // SBAS
    msm_table({{2, "2I"}, {3, "2Q"}, {4, "2X"}, {8, "6I"}, {9, "6Q"}, {10, "6X"}, {14, "7I"}, {15, "7Q"},
               {16, "7X"}, {22, "5D"}, {23, "5P"}, {24, "5X"}, {25, "7D"}, {30, "1D"}, {31, "1P"},
               {32, "1X"}}),  // BeiDou
    msm_table({{22, "5A"}}),  // NavIC
};

}  // namespace rtkcore

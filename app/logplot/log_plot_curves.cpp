#include "log_plot_curves.h"

#include <array>

namespace logplot {

namespace {

// First curve and number of keys of each system's block.
struct SystemBlock {
  int system;
  int firstCurve;
  int keys;
};
constexpr SystemBlock kBlocks[] = {{kGps, 0, 9},    {kGlonass, 9, 5}, {kGalileo, 14, 8},
                                   {kBds, 22, 13},  {kQzss, 35, 11},  {kNavic, 46, 6}};

// QZSS satellites of a GPS table whose shifted keys name a QZSS curve: signal ids 1, 7 and 8.
struct ShiftedKey {
  int key;
  int curve;
};
constexpr ShiftedKey kGpsTableQzssKeys[] = {{9, 36}, {15, 42}, {16, 43}};

constexpr int kSbasNumbers[kSbasGroups][6] = {
    {35, 44, 46, 47, 48, 51}, {38, 53, 54}, {36, 39, 49}, {43, 56, 57}, {42, 50}, {40, 41, 45}};

// Signal ids of each band per system; 0 ends a list.
struct BandRow {
  int system;
  std::array<std::array<int, 4>, kBands> ids;
};
constexpr BandRow kBandRows[] = {
    {kGps, {{{1, 2, 3}, {4, 5, 6}, {7, 8}, {}}}},
    {kGlonass, {{{1, 2}, {3, 4}, {}, {}}}},
    {kGalileo, {{{6, 7}, {2}, {1}, {4, 5}}}},
    {kQzss, {{{1, 2, 3, 4}, {5, 6}, {7, 8}, {9, 10}}}},
    {kBds, {{{1, 2, 3, 4}, {6, 11, 12}, {5}, {8, 9, 10}}}},
    {kNavic, {{{}, {}, {1, 3}, {}}}},
};

constexpr int kUsedSlotBySystem[][2] = {{kGps, 0}, {kGlonass, 1}, {kGalileo, 2}, {kBds, 3}, {kQzss, 4}, {kNavic, 5}};

}  // namespace

int curveOf(int system, int key) {
  for (const SystemBlock& block : kBlocks) {
    if (block.system != system) continue;
    if (key >= 0 && key < block.keys) return block.firstCurve + key;
    if (system == kGps) {
      for (const ShiftedKey& shifted : kGpsTableQzssKeys) {
        if (shifted.key == key) return shifted.curve;
      }
    }
    return kNoCurve;
  }
  return kNoCurve;
}

int sbasGroupOf(int satellite) {
  for (int group = 0; group < kSbasGroups; ++group) {
    for (const int number : kSbasNumbers[group]) {
      if (number != 0 && number == satellite) return group;
    }
  }
  return -1;
}

int bandOf(int system, int signal) {
  if (signal <= 0) return kNoBand;
  for (const BandRow& row : kBandRows) {
    if (row.system != system) continue;
    for (int band = 0; band < kBands; ++band) {
      for (const int id : row.ids[band]) {
        if (id == signal) return band;
      }
    }
    return kNoBand;
  }
  return kNoBand;
}

int usedSlotOf(int system) {
  for (const auto& entry : kUsedSlotBySystem) {
    if (entry[0] == system) return entry[1];
  }
  return -1;
}

const CurveTables& curveTables() {
  static const CurveTables tables{
      {"#5500DD", "#483D8B", "#0000CD", "#1E90FF", "#6495ED", "#00BFFF", "#87CEFA", "#5555FF", "#ADD8E6",
       "#886600", "#DDAA00", "#FFDD55", "#EEEE00", "#BDB76B", "#006400", "#2E8B57", "#3CB371", "#9ACD32",
       "#00FF00", "#7CFC00", "#ADFF2F", "#90EE90", "#880000", "#CC0000", "#FF3333", "#FF8888", "#A42D00",
       "#FF5511", "#FFA488", "#BB5500", "#EE7700", "#FFAA33", "#FFBB66", "#FFDDAA", "#FFCCCC", "#770077",
       "#7A0099", "#FF3EFF", "#CC00FF", "#E38EFF", "#550088", "#9900FF", "#D28EFF", "#E8CCFF", "#9F88FF",
       "#9999FF", "#8C0044", "#FFB7DD", "#A20055", "#FF0088", "#FF44AA", "#FF88C2", "#0000CD", "#FFD700",
       "#8FBC8F", "#FF0000", "#C71585", "#800080", "#DC143C", "#00ffff", "#000000"},
      {"GPS:ALL  ",    "GPS:L1/A  ",   "GPS:L1P(Y)  ", "GPS:L1M  ",    "GPS:L2P(Y)  ", "GPS:L2C-M  ",
       "GPS:L2C-L  ",  "GPS:L5-I  ",   "GPS:L5-Q  ",   "GLO:ALL  ",    "GLO:G1C/A  ",  "GLO:G1P  ",
       "GLO:G2C/A  ",  "GLO:G2P  ",    "GAL:ALL  ",    "GAL:E5a  ",    "GAL:E5b  ",    "GAL:E5a+b  ",
       "GAL:E6A  ",    "GAL:E6BC  ",   "GAL:L1A  ",    "GAL:L1BC  ",   "BDS:ALL  ",    "BDS:B1I  ",
       "BDS:B1Q  ",    "BDS:B1C  ",    "BDS:B1A  ",    "BDS:B2a  ",    "BDS:B2b  ",    "BDS:B2a+b  ",
       "BDS:B3I  ",    "BDS:B3Q  ",    "BDS:B3A  ",    "BDS:B2I  ",    "BDS:B2Q  ",    "QZS:ALL  ",
       "QZS:L1C/A  ",  "QZS:L1C(D)  ", "QZS:L1C(P)  ", "QZS:LIS  ",    "QZS:L2C-M  ",  "QZS:L2C-L  ",
       "QZS:L5-I  ",   "QZS:L5-Q  ",   "QZS:L6D  ",    "QZS:L6E  ",    "NIC:ALL  ",    "NIC:L5-SPS  ",
       "NIC:S-SPS  ",  "NIC:L5-RS  ",  "NIC:S-RS  ",   "NIC:L1-SPS  ", "WAAS  ",       "SDCM  ",
       "EGNOS  ",      "BDSBAS  ",     "MSAS  ",       "GAGAN  ",      "Threshold  ",  "Status  ",
       "TotalAverage  "},
      {"color: rgb(85 , 0  , 221)",   "color: rgb(72 , 61 , 139)",  "color: rgb(0  , 0  , 205)",
       "color: rgb(30 , 144, 255)",   "color: rgb(100, 149, 237)",  "color: rgb(0  , 191, 255)",
       "color: rgb(135, 206, 250)",   "color: rgb(85 , 85 , 255)",  "color: rgb(173, 216, 230)",
       "color: rgb(136, 102, 0  )",   "color: rgb(221, 170, 0  )",  "color: rgb(255, 221, 85 )",
       "color: rgb(238, 238, 0  )",   "color: rgb(255, 255, 187)",  "color: rgb(0  , 100, 0  )",
       "color: rgb(46 , 139, 87 )",   "color: rgb(60 , 179, 113)",  "color: rgb(154, 205, 50 )",
       "color: rgb(0  , 255, 0  )",   "color: rgb(124, 252, 0  )",  "color: rgb(173, 255, 47 )",
       "color: rgb(144, 238, 144)",   "color: rgb(136, 0  , 0  )",  "color: rgb(204, 0  , 0  )",
       "color: rgb(255, 51 , 51 )",   "color: rgb(255, 136, 136)",  "color: rgb(164, 45 , 0  )",
       "color: rgb(255, 85 , 17 )",   "color: rgb(255, 164, 136)",  "color: rgb(187, 85 , 0  )",
       "color: rgb(238, 119, 0  )",   "color: rgb(255, 170, 51 )",  "color: rgb(255, 187, 102)",
       "color: rgb(255, 221, 170)",   "color: rgb(255, 204, 204)",  "color: rgb(119, 0  , 119)",
       "color: rgb(122, 0  , 153)",   "color: rgb(255, 62 , 255)",  "color: rgb(204, 0  , 255)",
       "color: rgb(227, 142, 255)",   "color: rgb(85 , 0  , 136)",  "color: rgb(153, 0  , 255)",
       "color: rgb(210, 142, 255)",   "color: rgb(232, 204, 255)",  "color: rgb(159, 136, 255)",
       "color: rgb(153, 153, 255)",   "color: rgb(140, 0  , 68 )",  "color: rgb(255, 183, 221)",
       "color: rgb(162, 0  , 85 )",   "color: rgb(255, 0  , 136)",  "color: rgb(255, 68 , 170)",
       "color: rgb(255, 136, 194)",   "color: rgb(0  , 0  , 205)",  "color: rgb(255, 215, 0  )",
       "color: rgb(143, 188, 143)",   "color: rgb(255, 0  , 0  )",  "color: rgb(199, 21 , 133)",
       "color: rgb(128, 0  , 128)"},
      {"GPS  ", "GLO  ", "GAL  ", "BDS  ", "QZS  ", "NIC  ", "SBAS  "},
      {"L1_CEP50  ", "L1_CEP68  ", "L1_CEP95  ", "L1_CEP99  ", "L2_CEP50  ", "L2_CEP68  ", "L2_CEP95  ",
       "L2_CEP99  ", "L5_CEP50  ", "L5_CEP68  ", "L5_CEP95  ", "L5_CEP99  ", "L6_CEP50  ", "L6_CEP68  ",
       "L6_CEP95  ", "L6_CEP99  "},
      {"ALL  ",   "L1/A  ",  "L1P(Y)  ", "L1M  ",  "L2P(Y)  ", "L2C-M  ", "L2C-L  ", "L5-I  ",
       " L5-Q    ", "ALL  ", "G1C/A  ",  "G1P  ",  "G2C/A  ",  "G2P  ",   "ALL  ",   "E5a  ",
       "E5b  ",   "E5a+b  ", "E6A  ",    "E6BC  ", "L1A  ",    "L1BC  "},
  };
  return tables;
}

}  // namespace logplot

// The curve set of the log plot: 58 signal curves (per system an ALL curve, then one per NMEA signal id; the
// SBAS groups of GPS tables last), then the Threshold, Status and TotalAverage lines. One index addresses a
// curve's graph, colour, names, check box and side-panel row.
#pragma once

#include <QStringList>

namespace logplot {

constexpr int kSignalCurves = 58;
constexpr int kGraphCount = 61;
constexpr int kThresholdGraph = 58;
constexpr int kStatusGraph = 59;
constexpr int kTotalGraph = 60;
constexpr int kAutoCheckedEntries = 60;
constexpr int kUsedSlots = 12;
constexpr int kUsedSystems = 7;  // slots drawn: GPS, GLONASS, Galileo, BDS, QZSS, NavIC, SBAS
constexpr int kSbasSlot = 6;
constexpr int kQzssSlot = 4;
constexpr int kBands = 4;  // L1, L2, L5, L6
constexpr int kPercentiles = 4;
constexpr int kCepSeries = kBands * kPercentiles;
constexpr int kSbasGroups = 6;
constexpr int kFirstSbasCurve = 52;
constexpr int kNoCurve = -1;
constexpr int kNoBand = -1;

// System bits of a satellite table.
constexpr int kGps = 1;
constexpr int kGlonass = 4;
constexpr int kGalileo = 8;
constexpr int kQzss = 16;
constexpr int kBds = 32;
constexpr int kNavic = 64;

// Satellite numbers of a GPS table that are QZSS satellites; their signal ids move up by this much.
constexpr int kQzssInGpsFirst = 183;
constexpr int kQzssInGpsLast = 202;
constexpr int kQzssInGpsKeyShift = 8;

// The curve fed by signal group `key` of a table of system bit `system`; kNoCurve when none.
int curveOf(int system, int key);
// The SBAS group of satellite `satellite` of a GPS table; -1 for a satellite of no group.
int sbasGroupOf(int satellite);
// The frequency band of signal id `signal` of system bit `system` (a GPS table's row serves all its
// satellites); kNoBand when none.
int bandOf(int system, int signal);
// The used-count slot of a system bit; -1 for a bit of no system.
int usedSlotOf(int system);

// The fixed tables, built once.
struct CurveTables {
  QStringList colourNames;   // 61, as written
  QStringList names;         // 61 graph names
  QStringList textStyles;    // 58 check-box style sheets while enabled
  QStringList systemNames;   // 7
  QStringList cepNames;      // 16
  QStringList signalShortNames;  // 22: GPS, GLONASS and Galileo curves without the system prefix
};
const CurveTables& curveTables();

}  // namespace logplot

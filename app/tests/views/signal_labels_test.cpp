#include "signal_labels.h"

#include <gtest/gtest.h>

#include "gnss_systems.h"
#include "lumo_rtk_signals.h"
#include "signal_rules.h"

namespace {

struct TableSize {
  const SignalLabelTable* table;
  int rows;
};

TEST(SignalLabels, EveryTableHasOneRowPerSignalId) {
  const TableSize tables[] = {
      {&rtcmMsmSignalsBds, 32},   {&rtcmMsmSignalsGalileo, 32}, {&rtcmMsmSignalsGlonass, 32},
      {&rtcmMsmSignalsGps, 32},   {&rtcmMsmSignalsNavic, 32},   {&rtcmMsmSignalsQzss, 32},
      {&rtcmMsmSignalsSbas, 32},  {&nmeaSignalsGalileo, 16},    {&nmeaSignalsBds, 16},
      {&nmeaSignalsNavic, 16},    {&nmeaSignalsGlonass, 16},    {&nmeaSignalsGps, 16},
      {&nmeaSignalsQzss, 16},
  };
  for (const TableSize& t : tables) EXPECT_EQ(t.table->size(), t.rows);
}

struct Spot {
  const SignalLabelTable* table;
  int row;
  SignalLabelRow expected;
};

TEST(SignalLabels, SpotChecks) {
  const Spot spots[] = {
      // RTCM: row i is MSM id i + 1; ids without a name hold their number twice.
      {&rtcmMsmSignalsGps, 0, {"1", "1"}},
      {&rtcmMsmSignalsGps, 1, {"L1", "C/A", "L1C/A"}},
      {&rtcmMsmSignalsGps, 29, {"L1", "L1C-D", "L1C(D)"}},
      {&rtcmMsmSignalsBds, 4, {"5", "5"}},
      {&rtcmMsmSignalsBds, 24, {"B2b", "I", "B2b(I)"}},
      {&rtcmMsmSignalsGalileo, 3, {"E1", "BI/NAVOS/CS/SoL", "E1(B)"}},
      {&rtcmMsmSignalsGalileo, 7, {"E6", "C", "E6C"}},
      {&rtcmMsmSignalsGalileo, 31, {"32", "32"}},
      {&rtcmMsmSignalsGlonass, 8, {"G2", "P", "G2P"}},
      {&rtcmMsmSignalsGlonass, 9, {"10", "10"}},
      {&rtcmMsmSignalsNavic, 21, {"L5", "A", "L5"}},
      {&rtcmMsmSignalsNavic, 22, {"23", "23"}},
      {&rtcmMsmSignalsQzss, 8, {"LEX", "S", "9(Unknow)"}},
      {&rtcmMsmSignalsQzss, 31, {"L1", "D+P", "L1(D+P)"}},
      {&rtcmMsmSignalsSbas, 21, {"L5", "I"}},
      {&rtcmMsmSignalsSbas, 23, {"L5", "I+Q", "L5(I+Q)"}},
      // NMEA: row i is signal id i; id 0 is "-" everywhere.
      {&nmeaSignalsGps, 0, {"-", "-"}},
      {&nmeaSignalsGps, 6, {"L2", "C-L"}},
      {&nmeaSignalsGps, 9, {"9", "9"}},
      {&nmeaSignalsGalileo, 3, {"E5ab", "E5a+b"}},
      {&nmeaSignalsBds, 12, {"B2", "Q"}},
      {&nmeaSignalsBds, 13, {"13", "13"}},
      {&nmeaSignalsNavic, 0, {"-", "-"}},
      {&nmeaSignalsNavic, 5, {"L1", "SPS"}},
      {&nmeaSignalsGlonass, 4, {"G2", "P"}},
      {&nmeaSignalsQzss, 10, {"L6", "L6E"}},
      {&nmeaSignalsQzss, 15, {"15", "15"}},
  };
  for (const Spot& spot : spots) {
    EXPECT_EQ(spot.table->at(spot.row), spot.expected) << spot.row << ' ' << spot.expected.at(0).toStdString();
  }
}

TEST(SignalLabels, TablesBySystemFlag) {
  EXPECT_EQ(rtcmMsmSignalTable(gnss::kSbas), &rtcmMsmSignalsSbas);
  EXPECT_EQ(rtcmMsmSignalTable(gnss::kBds), &rtcmMsmSignalsBds);
  EXPECT_EQ(nmeaSignalTable(gnss::kSbas), &nmeaSignalsGps);  // SBAS has no NMEA table of its own
  EXPECT_EQ(nmeaSignalTable(gnss::kQzss), &nmeaSignalsQzss);
  for (const int other : {0, 3, 128, gnss::kCombined, -1}) {
    EXPECT_EQ(rtcmMsmSignalTable(other), nullptr) << other;
    EXPECT_EQ(nmeaSignalTable(other), nullptr) << other;
  }
}

struct MonitorLabel {
  int system;
  const char* observation;
  const char* label;
};

// The RTCM monitor's labels of observation codes: the stored label, or the MSM signal id with "(Unknow)".
TEST(SignalLabels, MonitorLabelsOfObservationCodes) {
  const MonitorLabel cases[] = {
      {gnss::kGps, "1C", "L1C/A"},       {gnss::kGalileo, "6C", "E6C"},
      {gnss::kQzss, "6S", "9(Unknow)"},  // stored so
      {gnss::kSbas, "5I", "22(Unknow)"}, {gnss::kSbas, "5Q", "23(Unknow)"},  // rows without a label
      {gnss::kSbas, "5X", "L5(I+Q)"},    {gnss::kBds, "7D", "B2b(I)"},
      {gnss::kGlonass, "1W", "1(Unknow)"},  // not in the system's list
      {128, "1C", "1(Unknow)"},             // not a system of the MSM messages
  };
  for (const MonitorLabel& c : cases) {
    EXPECT_EQ(msmSignalLabel(c.system, LUMO_obs2code(c.observation)), c.label) << c.system << " " << c.observation;
  }
}

struct Numbered {
  int satellite;
  int system;
};

TEST(SignalRules, SatelliteNumberRanges) {
  const Numbered cases[] = {
      {-3, gnss::kGps},      {0, gnss::kGps},       {32, gnss::kGps},      {33, gnss::kSbas},
      {64, gnss::kSbas},     {65, gnss::kGlonass},  {92, gnss::kGlonass},  {93, gnss::kNone},
      {140, gnss::kNone},    {141, gnss::kBds},     {177, gnss::kBds},     {178, gnss::kNone},
      {183, gnss::kQzss},    {202, gnss::kQzss},    {203, gnss::kNone},    {301, gnss::kGalileo},
      {336, gnss::kGalileo}, {337, gnss::kNone},    {801, gnss::kNavic},   {807, gnss::kNavic},
      {808, gnss::kNone},
  };
  for (const Numbered& c : cases) EXPECT_EQ(systemOfSatelliteNumber(c.satellite), c.system) << c.satellite;
}

struct Placed {
  int system;
  int satellite;
  int constellation;
};

TEST(SignalRules, ConstellationOfASignal) {
  const Placed cases[] = {
      {gnss::kGps, 40, gnss::kSbas},       {gnss::kGps, 100, gnss::kNone},
      {gnss::kCombined, 150, gnss::kBds},  {gnss::kCombined, 5, gnss::kGps},
      {gnss::kGlonass, 3, gnss::kGlonass}, {gnss::kGalileo, 400, gnss::kGalileo},
      {gnss::kSbas, 40, gnss::kSbas},  // SBAS under its own code, as tables from RTCM carry it
      {-1, 5, gnss::kNone},                {3, 5, gnss::kNone},
  };
  for (const Placed& c : cases) {
    EXPECT_EQ(constellationOfSignal(c.system, c.satellite), c.constellation) << c.system << "/" << c.satellite;
  }
}

struct Row {
  int constellation;
  int key;
  bool nmea;
  SignalLabelRow expected;
};

TEST(SignalRules, LabelRowOfASignalKey) {
  const SignalLabelRow none{"-", "-"};
  const Row cases[] = {
      {gnss::kGps, 1, true, {"L1", "C/A"}},
      {gnss::kGps, 1, false, {"L1", "C/A", "L1C/A"}},
      {gnss::kSbas, 1, true, {"L1", "C/A"}},
      {gnss::kSbas, 21, false, {"L5", "I"}},
      {gnss::kGps, 0, false, {"1", "1"}},  // an observation code the library does not know
      {gnss::kNone, 1, true, none},
      // Keys outside the tables.
      {gnss::kGps, 16, true, none},
      {gnss::kGps, -1, true, none},
      {gnss::kGalileo, 32, false, none},
      {gnss::kBds, -5, false, none},
  };
  for (const Row& c : cases) {
    EXPECT_EQ(signalLabelRow(c.constellation, c.key, c.nmea), c.expected) << c.constellation << "/" << c.key;
  }
}

}  // namespace

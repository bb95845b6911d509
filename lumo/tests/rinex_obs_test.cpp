// Observation files: slots and codes, version 2 rules, event records, options, the time window and what the
// reader does with broken epochs.
#include "rinex_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

using namespace rinex_test;

namespace {

const LUMO_OBS_DATA_S* find(const LUMO_OBS_S& obs, const char* id, LUMO_TIME_S t) {
  const int sat = LUMO_satid2no(id);
  for (int i = 0; i < obs.n; ++i) {
    const LUMO_OBS_DATA_S& r = obs.data[i];
    if (r.sat == sat && std::fabs(LUMO_timediff(r.time, t)) < 1e-6) return &r;
  }
  return nullptr;
}

struct SlotCase {
  const char* id;
  int slot;
  double pseudorange;
  const char* code;
};

// Version 2.11: of C1 and P1 (C2 and P2) the present one, or of two the one of higher priority, keeps the
// frequency's slot; the other goes to slot 3 (4).
TEST(RinexObs, Version211PseudorangePairsShareSlots) {
  auto r = make_records();
  ASSERT_EQ(r->read(data_path("rinex/mixed211.11o")), 1);
  const LUMO_TIME_S t = at(2005, 3, 24, 13, 10, 36);
  const SlotCase cases[] = {
      {"G12", 0, 23629347.915, "1C"},
      {"G12", 3, 23629349.125, "1W"},
      {"G12", 1, 23629351.300, "2W"},
      {"G12", 4, 23629350.600, "2X"},
      {"G09", 0, 20891534.648, "1W"},
      {"G09", 1, 20891541.292, "2X"},
      {"G09", 3, 0.0, ""},
      {"G06", 0, 20607600.189, "1C"},
      {"G06", 3, 0.0, ""},
      {"E11", 0, 26557812.377, "1X"},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " slot " + std::to_string(c.slot));
    const LUMO_OBS_DATA_S* rec = find(r->obs, c.id, t);
    ASSERT_NE(rec, nullptr);
    EXPECT_DOUBLE_EQ(rec->P[c.slot], c.pseudorange);
    EXPECT_STREQ(LUMO_code2obs(rec->code[c.slot]), c.code);
  }
  const LUMO_OBS_DATA_S* g12 = find(r->obs, "G12", t);
  EXPECT_DOUBLE_EQ(g12->L[0], 124176530.543);
  EXPECT_EQ(g12->LLI[0], 1);
  EXPECT_EQ(g12->SNR[0], 45250);  // 45.25 dB-Hz in units of 0.001
  EXPECT_EQ(g12->rcv, 1);
}

// Event records: flag 4 and 5 lines are read over, flag 3 lines are header lines (a new marker name), and the
// event records after flag 2 are not taken for satellites; every epoch around them is read whole.
TEST(RinexObs, EventRecordsLeaveTheEpochsAroundThemIntact) {
  ReportLog log;
  auto r = make_records();
  ASSERT_EQ(r->read(data_path("rinex/mixed211.11o")), 1);
  EXPECT_EQ(r->obs.n, 10);
  EXPECT_NE(find(r->obs, "G16", at(2005, 3, 24, 13, 11, 48)), nullptr);
  EXPECT_NE(find(r->obs, "G06", at(2005, 3, 24, 13, 11, 48)), nullptr);
  EXPECT_NE(find(r->obs, "G12", at(2005, 3, 24, 13, 14, 12)), nullptr);
  EXPECT_STREQ(r->sta.name, "B 9081");
  EXPECT_TRUE(log.all().empty());
}

TEST(RinexObs, Version2SatelliteListsContinueAndStopAt96) {
  ReportLog log;
  auto r = make_records();
  ASSERT_EQ(r->read(data_path("rinex/many211.11o")), 1);
  ASSERT_EQ(r->obs.n, 14 + 96);
  EXPECT_DOUBLE_EQ(find(r->obs, "G14", at(2005, 3, 24, 13, 10, 36))->P[0], 20014000.0);
  const LUMO_TIME_S second = at(2005, 3, 24, 13, 10, 54);
  EXPECT_DOUBLE_EQ(find(r->obs, "S29", second)->P[0], 21096000.0);  // the 96th satellite
  EXPECT_EQ(find(r->obs, "S30", second), nullptr);
  EXPECT_EQ(log.count(kBeyond96), 4);
}

// A count beyond the listed ids: the list ends at the first line that is not blank before the id column.
TEST(RinexObs, Version2CountBeyondTheListedIds) {
  const std::string text = read_file(data_path("rinex/many211.11o"));
  const size_t body = text.find('\n', text.find("END OF HEADER")) + 1;
  std::string epoch = " 05  3 24 13 10 36.0000000  0 99";
  for (int prn = 1; prn <= 12; ++prn) epoch += (prn < 10 ? "G0" : "G") + std::to_string(prn);
  std::string lines = epoch + "\n";
  for (int prn = 1; prn <= 12; ++prn) lines += "  20001000.000   100000000.000\n";
  lines += " 05  3 24 13 10 54.0000000  0  1G05\n  21001000.000   110000000.000\n";
  TempDir dir;
  write_file(dir.file("x.11o"), text.substr(0, body) + lines);
  ReportLog log;
  auto r = make_records();
  ASSERT_EQ(r->read(dir.file("x.11o")), 1);
  EXPECT_EQ(r->obs.n, 13);
  EXPECT_DOUBLE_EQ(find(r->obs, "G05", at(2005, 3, 24, 13, 10, 54))->P[0], 21001000.0);
  EXPECT_EQ(log.count(kShortEpochs), 1);
}

TEST(RinexObs, GlonassUtcTimesBecomeGpsTime) {
  auto r = make_records();
  ASSERT_EQ(r->read(data_path("rinex/glonass211.11o")), 1);
  ASSERT_EQ(r->obs.n, 2);
  for (int i = 0; i < r->obs.n; ++i) {
    EXPECT_DOUBLE_EQ(LUMO_timediff(r->obs.data[i].time, at(2023, 1, 8, 10, 0, 18)), 0.0);
  }
  const LUMO_OBS_DATA_S* r02 = find(r->obs, "R02", at(2023, 1, 8, 10, 0, 18));
  EXPECT_DOUBLE_EQ(r02->P[1], 23252044.350);
  EXPECT_STREQ(LUMO_code2obs(r02->code[1]), "2P");
}

// Version 3 slots and the options that change them.
TEST(RinexObs, OptionsSelectSystemsShiftValuesAndPreferCodes) {
  const LUMO_TIME_S t = at(2006, 3, 24, 13, 10, 36);
  {
    auto r = make_records();
    ASSERT_EQ(r->read(data_path("rinex/mixed303.23o")), 1);
    EXPECT_EQ(r->obs.n, 15);
    const LUMO_OBS_DATA_S* g06 = find(r->obs, "G06", t);
    EXPECT_STREQ(LUMO_code2obs(g06->code[0]), "1C");
    EXPECT_STREQ(LUMO_code2obs(g06->code[1]), "2W");
    EXPECT_STREQ(LUMO_code2obs(g06->code[3]), "1P");
    EXPECT_DOUBLE_EQ(g06->L[1], 96760962.200);
    EXPECT_STREQ(LUMO_code2obs(find(r->obs, "C05", t)->code[1]), "7I");
  }
  {
    auto r = make_records();
    ASSERT_EQ(r->read(data_path("rinex/mixed303.23o"), "-SYS=GR"), 1);
    EXPECT_EQ(r->obs.n, 9);
    for (int i = 0; i < r->obs.n; ++i) {
      EXPECT_TRUE(LUMO_satsys(r->obs.data[i].sat, nullptr) & (LUMO_SYS_GPS | LUMO_SYS_GLO));
    }
  }
  {
    auto r = make_records();
    ASSERT_EQ(r->read(data_path("rinex/mixed303.23o"), "-GL1C=0.5"), 1);
    const LUMO_OBS_DATA_S* g06 = find(r->obs, "G06", t);
    EXPECT_DOUBLE_EQ(g06->P[0], 23629347.915 + 0.5);
    EXPECT_DOUBLE_EQ(g06->L[0], 124176530.543 + 0.5);
    EXPECT_FLOAT_EQ(g06->D[0], static_cast<float>(-353.123 + 0.5));
    EXPECT_EQ(g06->SNR[0], 45750);
    EXPECT_EQ(g06->P[3], 0.0);                                     // naming 1C leaves no room for 1P
    EXPECT_EQ(find(r->obs, "G09", t)->L[0], 0.0);                  // a blank field stays empty
    EXPECT_DOUBLE_EQ(find(r->obs, "R21", t)->P[0], 21345678.576);  // another system
  }
  {
    auto r = make_records();
    ASSERT_EQ(r->read(data_path("rinex/mixed303.23o"), "-GL1P"), 1);
    const LUMO_OBS_DATA_S* g06 = find(r->obs, "G06", t);
    EXPECT_STREQ(LUMO_code2obs(g06->code[0]), "1P");
    EXPECT_DOUBLE_EQ(g06->P[0], 23629349.125);
    EXPECT_EQ(g06->P[3], 0.0);
  }
}

// A loss of lock flagged in an epoch the window leaves out is set on the satellite's next stored epoch.
TEST(RinexObs, TimeWindowCarriesLossOfLockForward) {
  auto r = make_records();
  const LUMO_TIME_S start = at(2006, 3, 24, 13, 10, 40);
  ASSERT_EQ(r->read(data_path("rinex/mixed303.23o"), "", start), 1);
  EXPECT_EQ(r->obs.n, 10);
  EXPECT_EQ(find(r->obs, "G06", at(2006, 3, 24, 13, 10, 36)), nullptr);
  EXPECT_EQ(find(r->obs, "G06", at(2006, 3, 24, 13, 10, 46))->LLI[0] & 1, 1);
  EXPECT_EQ(find(r->obs, "G06", at(2006, 3, 24, 13, 10, 56))->LLI[0] & 1, 0);
  EXPECT_EQ(find(r->obs, "R21", at(2006, 3, 24, 13, 10, 46))->LLI[0] & 1, 0);

  auto ended = make_records();
  ASSERT_EQ(ended->read(data_path("rinex/mixed303.23o"), "", {}, at(2006, 3, 24, 13, 10, 50)), 1);
  EXPECT_EQ(ended->obs.n, 10);

  // Every 600 s of a file of 300 s epochs from 10:00 to 14:00.
  auto thinned = make_records();
  ASSERT_EQ(thinned->read(data_path("sim-static/Iono-none_tropo-none/Spirent_RINEX_MO.obs"), "", {}, {}, 600.0), 1);
  std::set<int64_t> epochs;
  for (int i = 0; i < thinned->obs.n; ++i) epochs.insert(thinned->obs.data[i].time.time);
  EXPECT_EQ(epochs.size(), 25u);
}

// Broken or unusual epochs of version 3 files, each in a small file of its own.
struct EpochCase {
  const char* name;
  std::string body;
  int records;
  int short_epochs;
  int bad_epoch_lines;
  int unknown_ids;
};

TEST(RinexObs, BrokenEpochsKeepWhatWasRead) {
  const std::string a = sat_line("G01", {20000001.0, 100000001.0});
  const std::string b = sat_line("G02", {20000002.0, 100000002.0});
  const std::string c = sat_line("G03", {20000003.0, 100000003.0});
  // A satellite line with '4' where an epoch line has its flag, and a count after it.
  std::string flagged = sat_line("G04", {20000004.0, 100000004.0, 20000005.0});
  flagged[31] = '4';
  flagged[33] = '9';
  const EpochCase cases[] = {
      {"complete", epoch_line(0, 2) + a + b + epoch_line(30, 1) + c, 3, 0, 0, 0},
      {"next epoch line comes early", epoch_line(0, 3) + a + b + epoch_line(30, 1) + c, 3, 1, 0, 0},
      {"count 999", epoch_line(0, 999) + a + b + epoch_line(30, 1) + c, 3, 1, 0, 0},
      {"file ends inside the epoch", epoch_line(0, 3) + a + b, 2, 1, 0, 0},
      {"negative count", epoch_line(0, -1) + a + b + epoch_line(30, 1) + c, 1, 0, 3, 0},
      {"line beyond the count", epoch_line(0, 1) + a + flagged + epoch_line(30, 1) + c, 2, 0, 1, 0},
      {"id of no satellite", epoch_line(0, 3) + a + sat_line("Q02", {1.0, 2.0}) + b, 2, 0, 0, 1},
      {"unreadable epoch time", "> 2023 01 08 10  a  0.0000000  0  1\n" + a + epoch_line(30, 1) + c, 1, 0, 2, 0},
  };
  for (const EpochCase& k : cases) {
    SCOPED_TRACE(k.name);
    TempDir dir;
    write_file(dir.file("x.23o"), obs_header("3.04", {{"G", "C1C L1C"}}) + k.body);
    ReportLog log;
    auto r = make_records();
    EXPECT_EQ(r->read(dir.file("x.23o")), k.records > 0 ? 1 : 0);
    EXPECT_EQ(r->obs.n, k.records);
    EXPECT_EQ(log.count(kShortEpochs), k.short_epochs);
    EXPECT_EQ(log.count(kBadEpochLines), k.bad_epoch_lines);
    EXPECT_EQ(log.count(kUnknownIds), k.unknown_ids);
  }
}

TEST(RinexObs, EventFlag4ChangesTypesFromTheNextEpoch) {
  TempDir dir;
  const std::string body = epoch_line(0, 1) + sat_line("G01", {20000001.0, 100000001.0}) + epoch_line(1, 2, 4) +
                           header_line("G    2 L1C C1C", "SYS / # / OBS TYPES") +
                           header_line("R    1 C1C", "SYS / # / OBS TYPES") + epoch_line(2, 2) +
                           sat_line("G01", {100000002.0, 20000002.0}) + sat_line("R01", {19000000.0});
  write_file(dir.file("x.23o"), obs_header("3.04", {{"G", "C1C L1C"}}) + body);
  auto r = make_records();
  ASSERT_EQ(r->read(dir.file("x.23o")), 1);
  ASSERT_EQ(r->obs.n, 3);
  EXPECT_DOUBLE_EQ(r->obs.data[0].P[0], 20000001.0);
  EXPECT_DOUBLE_EQ(r->obs.data[1].P[0], 20000002.0);
  EXPECT_DOUBLE_EQ(r->obs.data[1].L[0], 100000002.0);
  EXPECT_DOUBLE_EQ(r->obs.data[2].P[0], 19000000.0);
}

// Lines that are too long, cut, carry NUL bytes or CR LF ends.
TEST(RinexObs, LineFaultsLoseOnlyTheirOwnValues) {
  const std::string head = obs_header("3.04", {{"G", "C1C L1C C1P L1P"}});
  std::string cut = sat_line("G01", {20000001.0, 100000001.0});
  cut.erase(cut.size() - 6);  // the line ends inside the phase field: "  100000"
  cut += "\n";
  std::string with_nul = sat_line("G01", {20000001.0, 100000001.0});
  with_nul[20] = '\0';  // after the pseudorange, before the phase
  std::string long_line = sat_line("G01", {20000001.0, 100000001.0});
  long_line.pop_back();
  long_line += std::string(2000, '7') + "\n";
  const std::string next = epoch_line(30, 1) + sat_line("G02", {20000002.0, 100000002.0});
  struct Case {
    const char* name;
    std::string text;
    double phase;  // of G01
    int overlong;
  } cases[] = {
      {"cut number", head + epoch_line(0, 1) + cut + next, 0.0, 0},
      {"NUL byte", head + epoch_line(0, 1) + with_nul + next, 0.0, 0},
      {"2000 characters", head + epoch_line(0, 1) + long_line + next, 100000001.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir.file("x.23o"), c.text);
    ReportLog log;
    auto r = make_records();
    ASSERT_EQ(r->read(dir.file("x.23o")), 1);
    ASSERT_EQ(r->obs.n, 2);
    EXPECT_DOUBLE_EQ(r->obs.data[0].P[0], 20000001.0);
    EXPECT_EQ(r->obs.data[0].L[0], c.phase);
    EXPECT_DOUBLE_EQ(r->obs.data[1].L[0], 100000002.0);
    EXPECT_EQ(log.count(kOverlong), c.overlong);
  }
}

TEST(RinexObs, CrLfLinesReadLikeLf) {
  const std::string text = read_file(data_path("rinex/mixed303.23o"));
  std::string crlf;
  for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  TempDir dir;
  write_file(dir.file("crlf.23o"), crlf);
  auto plain = make_records();
  auto windows = make_records();
  ASSERT_EQ(plain->read(data_path("rinex/mixed303.23o")), 1);
  ASSERT_EQ(windows->read(dir.file("crlf.23o")), 1);
  ASSERT_EQ(windows->obs.n, plain->obs.n);
  for (int i = 0; i < plain->obs.n; ++i) EXPECT_TRUE(same_record(windows->obs.data[i], plain->obs.data[i]));
  EXPECT_STREQ(windows->sta.name, plain->sta.name);
}

TEST(RinexObs, TypesWithoutSlotAreReported) {
  TempDir dir;
  // 1X has no priority among GPS L1 codes, so it gets no slot.
  write_file(dir.file("x.23o"), obs_header("3.04", {{"G", "C1C C1X L1X"}}) + epoch_line(0, 1) +
                                    sat_line("G01", {20000001.0, 20000002.0, 100000001.0}));
  ReportLog log;
  auto r = make_records();
  ASSERT_EQ(r->read(dir.file("x.23o")), 1);
  EXPECT_EQ(log.count(kUnslotted), 2);
}

// An epoch of a date or time the calendar refuses is not stored, and its satellite lines are read over as its
// own (none is taken for an epoch line); the possible side of every bound is kept, at the time written.
TEST(RinexObs, EpochsOfImpossibleDatesAreRefused) {
  struct Case {
    const char* name;
    const char* date;  // columns 2-28 of the epoch line
    bool kept;
  };
  const Case cases[] = {
      {"29 February 2023", "2023 02 29 10 00  0.0000000", false},
      {"29 February 2024", "2024 02 29 10 00  0.0000000", true},
      {"29 February 2000", "2000 02 29 10 00  0.0000000", true},
      {"31 April", "2023 04 31 10 00  0.0000000", false},
      {"30 April", "2023 04 30 10 00  0.0000000", true},
      {"day 0", "2023 01 00 10 00  0.0000000", false},
      {"day 32", "2023 01 32 10 00  0.0000000", false},
      {"the last instant of a year", "2023 12 31 23 59 59.9999999", true},
      {"month 0", "2023 00 08 10 00  0.0000000", false},
      {"month 13", "2023 13 08 10 00  0.0000000", false},
      {"hour 24", "2023 01 08 24 00  0.0000000", false},
      {"minute 60", "2023 01 08 10 60  0.0000000", false},
      {"second 60: GPS time has no leap second", "2023 01 08 10 00 60.0000000", false},
      {"second 61", "2023 01 08 10 00 61.0000000", false},
      {"second -0.5", "2023 01 08 10 00 -0.5000000", false},
      {"day 8.5", "2023 01 8.5 10 00 0.0000000", false},
      {"year 1900", "1900 01 08 10 00  0.0000000", false},
      {"year 2100", "2100 01 08 10 00  0.0000000", false},
      {"year 2099", "2099 12 31 10 00  0.0000000", true},
  };
  const std::string before = epoch_line(0, 1) + sat_line("G01", {20000001.0, 100000001.0});
  const std::string lines = sat_line("G02", {20000002.0, 100000002.0}) + sat_line("G04", {20000004.0, 100000004.0});
  const std::string after = epoch_line(60, 1) + sat_line("G03", {20000003.0, 100000003.0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(std::strlen(c.date), 27u);
    TempDir dir;
    write_file(dir.file("x.23o"), obs_header("3.04", {{"G", "C1C L1C"}}) + before + "> " + c.date + "  0  2\n" +
                                      lines + after);
    ReportLog log;
    auto r = make_records();
    ASSERT_EQ(r->read(dir.file("x.23o")), 1);
    ASSERT_EQ(r->obs.n, c.kept ? 4 : 2);
    EXPECT_EQ(r->obs.data[r->obs.n - 1].sat, LUMO_satid2no("G03"));
    EXPECT_EQ(LUMO_timediff(r->obs.data[r->obs.n - 1].time, at(2023, 1, 8, 10, 1, 0)), 0.0);
    EXPECT_EQ(log.count(kImpossibleDates), c.kept ? 0 : 1);
    EXPECT_EQ(log.count(kBadEpochLines), 0);
    if (c.kept) {
      double ep[6];
      ASSERT_EQ(std::sscanf(c.date, "%lf %lf %lf %lf %lf %lf", &ep[0], &ep[1], &ep[2], &ep[3], &ep[4], &ep[5]), 6);
      EXPECT_EQ(LUMO_timediff(r->obs.data[1].time, LUMO_epoch2time(ep)), 0.0);
      EXPECT_EQ(r->obs.data[2].sat, LUMO_satid2no("G04"));
    }
  }
}

// The first epoch of a fixture at an impossible date reads as the fixture with that epoch outside the time
// window: every other record as before, a loss of lock flagged in it carried to the satellite's next epoch
// (G06 of the version 3 file), version 2 satellites over two lines and a satellite list over two lines read
// over.
TEST(RinexObs, ARefusedEpochReadsAsAnEpochOutsideTheWindow) {
  const struct {
    const char* file;
    const char* epoch;
    const char* impossible;
    LUMO_TIME_S next;  // the window starts here
  } cases[] = {
      {"rinex/mixed211.11o", " 05  3 24 13 10 36.0000000", " 05  2 29 13 10 36.0000000", at(2005, 3, 24, 13, 10, 40)},
      {"rinex/many211.11o", " 05  3 24 13 10 36.0000000", " 05  3 24 13 10 60.0000000", at(2005, 3, 24, 13, 10, 40)},
      {"rinex/mixed303.23o", "> 2006 03 24 13 10 36.0000000", "> 2006 03 24 24 10 36.0000000",
       at(2006, 3, 24, 13, 10, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = replaced(read_file(data_path(c.file)), c.epoch, c.impossible);
    ASSERT_FALSE(text.empty());
    TempDir dir;
    write_file(dir.file("x.obs"), text);
    auto windowed = make_records();
    ASSERT_EQ(windowed->read(data_path(c.file), "", c.next), 1);
    ReportLog log;
    auto r = make_records();
    ASSERT_EQ(r->read(dir.file("x.obs")), 1);
    EXPECT_EQ(log.count(kImpossibleDates), 1);
    ASSERT_EQ(r->obs.n, windowed->obs.n);
    for (int i = 0; i < r->obs.n; ++i) EXPECT_TRUE(same_record(r->obs.data[i], windowed->obs.data[i])) << i;
  }
}

TEST(RinexObs, ReceiverNumberAbove64ReadsNothing) {
  auto r = make_records();
  EXPECT_EQ(r->read(data_path("rinex/mixed303.23o"), "", {}, {}, 0.0, 64), 1);
  EXPECT_EQ(r->obs.data[0].rcv, 64);
  auto none = make_records();
  EXPECT_EQ(none->read(data_path("rinex/mixed303.23o"), "", {}, {}, 0.0, 65), 0);
  EXPECT_EQ(none->obs.n, 0);
}

}  // namespace

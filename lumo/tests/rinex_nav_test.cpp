// Navigation files: records of every system into the three ephemeris arrays, with each system's times.
#include "rinex_nav.hpp"
#include "rinex_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace rinex_test;

namespace {

double sow(LUMO_TIME_S t, int* week) { return LUMO_time2gpst(t, week); }

TEST(RinexNav, Version210GpsFileWithQzssPrn) {
  auto r = make_records();
  ASSERT_EQ(r->read(data_path("rinex/gps210.10n")), 1);
  ASSERT_EQ(r->nav.n, 3);
  const LUMO_EPH_S& e = r->nav.eph[0];
  EXPECT_EQ(e.sat, LUMO_satno(LUMO_SYS_GPS, 6));
  EXPECT_EQ(r->nav.eph[1].sat, LUMO_satno(LUMO_SYS_GPS, 13));
  EXPECT_EQ(r->nav.eph[2].sat, LUMO_satno(LUMO_SYS_QZS, 195));  // PRN 95 of a version 2 GPS file
  EXPECT_EQ(r->nav.eph[2].fit, 1.0);                            // QZSS: 0 in the file means 1 hour
  const struct {
    const char* field;
    double got;
    double file;
  } rows[] = {
      {"af0", e.f0, -.839701388031e-03},
      {"af1", e.f1, -.165982783074e-10},
      {"IODE", 1.0 * e.iode, 91},
      {"crs", e.crs, 93.40625},
      {"deln", e.deln, .116040547840e-08},
      {"M0", e.M0, .162092304801},
      {"cuc", e.cuc, .484101474285e-05},
      {"e", e.e, .626740418375e-02},
      {"cus", e.cus, .652112066746e-05},
      {"A", e.A, .515365489006e+04 * .515365489006e+04},
      {"toes", e.toes, 409904},
      {"cic", e.cic, -.242143869400e-07},
      {"OMG0", e.OMG0, .329237003460},
      {"cis", e.cis, -.596046447754e-07},
      {"i0", e.i0, .111541663136e+01},
      {"crc", e.crc, 326.59375},
      {"omg", e.omg, .206958726335e+01},
      {"OMGd", e.OMGd, -.638312302555e-08},
      {"idot", e.idot, .307155651409e-09},
      {"week", 1.0 * e.week, 1025},
      {"IODC", 1.0 * e.iodc, 91},
      {"sva", 1.0 * e.sva, 0},
      {"fit", e.fit, 0},
  };
  for (const auto& row : rows) EXPECT_DOUBLE_EQ(row.got, row.file) << row.field;
  int week = 0;
  EXPECT_DOUBLE_EQ(sow(e.toe, &week), 409904);
  EXPECT_EQ(week, 1025);
  EXPECT_DOUBLE_EQ(sow(e.ttr, &week), 406800);
  EXPECT_DOUBLE_EQ(LUMO_timediff(e.toc, at(1999, 9, 2, 17, 51, 44)), 0.0);
  EXPECT_DOUBLE_EQ(r->nav.ion_gps[0], .1676e-07);
  EXPECT_DOUBLE_EQ(r->nav.ion_gps[7], -.1966e+06);
  EXPECT_DOUBLE_EQ(r->nav.utc_gps[0], .133179128170e-06);
  EXPECT_DOUBLE_EQ(r->nav.utc_gps[2], 552960);
  EXPECT_DOUBLE_EQ(r->nav.utc_gps[3], 1025);
  EXPECT_DOUBLE_EQ(r->nav.utc_gps[4], 13);
}

TEST(RinexNav, Version211GlonassFile) {
  auto r = make_records();
  ASSERT_EQ(r->read(data_path("rinex/glonass211.11g")), 1);
  ASSERT_EQ(r->nav.ng, 2);
  const LUMO_GEPH_S& g = r->nav.geph[0];
  EXPECT_EQ(g.sat, LUMO_satno(LUMO_SYS_GLO, 3));
  EXPECT_EQ(g.frq, -6);  // written as 250
  EXPECT_EQ(r->nav.geph[1].frq, 12);
  // 1998: GPS time was 12 s ahead of UTC.
  EXPECT_DOUBLE_EQ(LUMO_timediff(g.toe, at(1998, 2, 15, 0, 15, 12)), 0.0);
  EXPECT_DOUBLE_EQ(LUMO_timediff(g.tof, at(1998, 2, 15, 3, 0, 12)), 0.0);
  EXPECT_EQ(g.iode, 13);
  EXPECT_DOUBLE_EQ(g.taun, -0.163525342941e-03);
  EXPECT_DOUBLE_EQ(g.gamn, 0.363797880709e-11);
  EXPECT_DOUBLE_EQ(g.pos[0], 0.106275903320e+05 * 1e3);
  EXPECT_DOUBLE_EQ(g.vel[1], 0.288163375854e+01 * 1e3);
  EXPECT_DOUBLE_EQ(g.acc[2], -0.186264514923e-08 * 1e3);
  EXPECT_EQ(g.age, 3);
}

TEST(RinexNav, Version304MixedFileFillsEveryArrayInFileOrder) {
  ReportLog log;
  auto r = make_records();
  ASSERT_EQ(r->read(data_path("rinex/mixed304.rnx")), 1);
  ASSERT_EQ(r->nav.n, 4);
  EXPECT_EQ(r->nav.eph[0].sat, LUMO_satid2no("G01"));
  EXPECT_EQ(r->nav.eph[1].sat, LUMO_satid2no("E01"));
  EXPECT_EQ(r->nav.eph[2].sat, LUMO_satid2no("C01"));
  EXPECT_EQ(r->nav.eph[3].sat, LUMO_satid2no("G02"));  // read whole after G99 and R99
  ASSERT_EQ(r->nav.ng, 1);
  EXPECT_EQ(r->nav.geph[0].sat, LUMO_satid2no("R01"));
  ASSERT_EQ(r->nav.ns, 1);
  const LUMO_SEPH_S& s = r->nav.seph[0];
  EXPECT_EQ(s.sat, LUMO_satno(LUMO_SYS_SBS, 120));
  EXPECT_DOUBLE_EQ(LUMO_timediff(s.t0, at(2023, 1, 8, 10, 1, 4)), 0.0);
  int week = 0;
  EXPECT_DOUBLE_EQ(sow(s.tof, &week), 36078);
  EXPECT_DOUBLE_EQ(s.af0, 4.097819328308e-08);
  EXPECT_DOUBLE_EQ(s.pos[0], 4.063672e7);
  EXPECT_EQ(s.svh, 63);
  EXPECT_EQ(s.sva, 2);  // 4 m: the first URA step not below it is 4.85 m
  EXPECT_EQ(log.count(kDroppedRecords), 2);

  auto glonass = make_records();
  ASSERT_EQ(glonass->read(data_path("rinex/mixed304.rnx"), "-SYS=R"), 1);
  EXPECT_EQ(glonass->nav.n, 0);
  EXPECT_EQ(glonass->nav.ng, 1);
  EXPECT_EQ(glonass->nav.ns, 0);
}

// Records changed in one value: what each change does to the ephemeris.
TEST(RinexNav, RecordEdits) {
  const std::string text = read_file(data_path("rinex/mixed304.rnx"));
  const std::string head = text.substr(0, text.find("G01 "));
  const std::string c01 = text.substr(text.find("C01 "), 8 * 81);
  auto reread = [&](const std::string& body, const char* opt = "") {
    TempDir dir;
    write_file(dir.file("x.rnx"), head + body);
    auto r = make_records();
    r->read(dir.file("x.rnx"), opt);
    return r;
  };
  // Value 21, the BeiDou week, one week early: toe and ttr are moved forward to the toc's week.
  std::string early = c01;
  early.replace(early.find("8.880000000000D+02"), 18, "8.870000000000D+02");
  auto plain = reread(c01);
  auto moved = reread(early);
  ASSERT_EQ(moved->nav.n, 1);
  EXPECT_DOUBLE_EQ(LUMO_timediff(moved->nav.eph[0].toe, plain->nav.eph[0].toe), 0.0);
  EXPECT_DOUBLE_EQ(LUMO_timediff(moved->nav.eph[0].ttr, plain->nav.eph[0].ttr), 0.0);
  // A record whose last line ends inside a value, and one cut short by the end of the file.
  std::string cut = c01.substr(0, c01.rfind('\n', c01.size() - 2) + 1) + "     3.600000000000D+04 4.0000\n";
  for (const std::string& body : {cut + c01, c01.substr(0, 5 * 81)}) {
    ReportLog log;
    auto r = reread(body);
    EXPECT_EQ(r->nav.n, body.size() > 8 * 81 ? 1 : 0);
    EXPECT_EQ(log.count(kDroppedRecords), 1);
  }
}

// The satellites of every record read, broadcast, GLONASS and SBAS in turn.
std::vector<int> record_sats(const LUMO_NAV_S& nav) {
  std::vector<int> sats;
  for (int i = 0; i < nav.n; ++i) sats.push_back(nav.eph[i].sat);
  for (int i = 0; i < nav.ng; ++i) sats.push_back(nav.geph[i].sat);
  for (int i = 0; i < nav.ns; ++i) sats.push_back(nav.seph[i].sat);
  return sats;
}

// A record whose toc is an impossible date or time is read over its lines (8, or 4 for GLONASS and SBAS) and
// dropped; the records after it read as before. The possible side of a bound keeps its record at that toc.
TEST(RinexNav, RecordsOfImpossibleDatesAreDropped) {
  struct Case {
    const char* name;
    const char* file;
    const char* toc;
    const char* changed;
    const char* sat;     // of the changed record
    LUMO_TIME_S kept;    // its toc when it is kept (broadcast and SBAS)
  };
  const Case cases[] = {
      {"G01 on 29 February 2023", "rinex/mixed304.rnx", "G01 2023 01 08", "G01 2023 02 29", "G01", {}},
      {"G01 on 29 February 2024", "rinex/mixed304.rnx", "G01 2023 01 08", "G01 2024 02 29", "G01",
       at(2024, 2, 29, 10, 0, 0)},
      {"E01 in month 13", "rinex/mixed304.rnx", "E01 2023 01 08", "E01 2023 13 08", "E01", {}},
      {"R01 at hour 24", "rinex/mixed304.rnx", "R01 2023 01 08 09", "R01 2023 01 08 24", "R01", {}},
      {"S20 at second 60", "rinex/mixed304.rnx", "S20 2023 01 08 10 01 04", "S20 2023 01 08 10 01 60", "S20", {}},
      {"S20 at second 59", "rinex/mixed304.rnx", "S20 2023 01 08 10 01 04", "S20 2023 01 08 10 01 59", "S20",
       at(2023, 1, 8, 10, 1, 59)},
      {"version 2: 31 September 1999", "rinex/gps210.10n", " 6 99  9  2", " 6 99  9 31", "G06", {}},
      {"version 2 GLONASS: 29 February 1998", "rinex/glonass211.11g", " 3 98  2 15", " 3 98  2 29", "R03", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto plain = make_records();
    int plain_dropped = 0;  // records of ids that name no satellite
    {
      ReportLog plain_log;
      ASSERT_EQ(plain->read(data_path(c.file)), 1);
      plain_dropped = plain_log.count(kDroppedRecords);
    }
    const std::string text = replaced(read_file(data_path(c.file)), c.toc, c.changed);
    ASSERT_FALSE(text.empty());
    TempDir dir;
    write_file(dir.file("x.nav"), text);
    ReportLog log;
    auto r = make_records();
    r->read(dir.file("x.nav"));
    const bool refused = c.kept.time == 0;
    std::vector<int> want = record_sats(plain->nav);
    const int sat = LUMO_satid2no(c.sat);
    if (refused) want.erase(std::find(want.begin(), want.end(), sat));
    EXPECT_EQ(record_sats(r->nav), want);
    EXPECT_EQ(log.count(kImpossibleDates), refused ? 1 : 0);
    EXPECT_EQ(log.count(kDroppedRecords), plain_dropped);
    for (int i = 0; !refused && i < r->nav.n; ++i) {
      if (r->nav.eph[i].sat == sat) {
        EXPECT_EQ(LUMO_timediff(r->nav.eph[i].toc, c.kept), 0.0);
      }
    }
    for (int i = 0; !refused && i < r->nav.ns; ++i) {
      if (r->nav.seph[i].sat == sat) {
        EXPECT_EQ(LUMO_timediff(r->nav.seph[i].t0, c.kept), 0.0);
      }
    }
  }
}

TEST(RinexNav, AccuracyIndices) {
  const struct {
    double metres;
    int ura;
    int sisa;
  } rows[] = {
      {0.0, 0, 0},    {0.255, 0, 25},    {0.51, 0, 50},     {0.99, 0, 74}, {1.5, 0, 87},
      {2.5, 1, 103},  {3.12, 1, 107},    {4.85, 2, 117},    {5.9, 3, 124}, {6.01, 3, 255},
      {-1.0, 0, 255}, {6144.0, 14, 255}, {6145.0, 15, 255},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(lumo::rinex::ura_to_index(row.metres), row.ura) << row.metres;
    EXPECT_EQ(lumo::rinex::sisa_to_index(row.metres), row.sisa) << row.metres;
  }
}

}  // namespace

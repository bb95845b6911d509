// The solution buffer: ring and growing array, and solutions gathered byte by byte from NMEA text, with the
// date carried from RMC and ZDA sentences to GGA sentences; two real captures as streams.
#include "lumo_rtk.h"
#include "nmea_sentence.hpp"
#include "rinex_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kGpsMinusUtc = 18.0;  // s, since 2017

// A solution buffer on the heap, released with the object.
class Buffer {
 public:
  Buffer(int cyclic = 0, int capacity = 0) : b_(std::make_unique<LUMO_SOLBUF_S>()) {
    LUMO_initsolbuf(b_.get(), cyclic, capacity);
  }
  ~Buffer() { LUMO_freesolbuf(b_.get()); }
  LUMO_SOLBUF_S* operator->() { return b_.get(); }
  LUMO_SOLBUF_S* get() { return b_.get(); }

  // Feeds text; the results of the bytes that were not 0.
  std::vector<int> feed(const std::string& text, int qflag = 0, LUMO_TIME_S ts = {}, LUMO_TIME_S te = {}) {
    std::vector<int> results;
    for (char c : text) {
      const int r = LUMO_inputsol(static_cast<uint8_t>(c), ts, te, 0.0, qflag, nullptr, b_.get());
      if (r != 0) results.push_back(r);
    }
    return results;
  }

 private:
  std::unique_ptr<LUMO_SOLBUF_S> b_;
};

LUMO_TIME_S utc_as_gps(double y, double mo, double d, double h, double mi, double s) {
  return LUMO_timeadd(rinex_test::at(y, mo, d, h, mi, s), kGpsMinusUtc);
}

LUMO_SOL_S numbered(int i) {
  LUMO_SOL_S sol{};
  sol.sat_count = static_cast<uint8_t>(i);
  return sol;
}


TEST(SolutionBuffer, RingOfThreeHoldsTheLastTwo) {
  Buffer ring(1, 3);
  for (int i = 1; i <= 5; ++i) {
    const LUMO_SOL_S sol = numbered(i);
    EXPECT_EQ(LUMO_addsol(ring.get(), &sol), 1);
  }
  EXPECT_EQ(ring->count, 2);
  ASSERT_NE(LUMO_getsol(ring.get(), 0), nullptr);
  EXPECT_EQ(LUMO_getsol(ring.get(), 0)->sat_count, 4);
  EXPECT_EQ(LUMO_getsol(ring.get(), 1)->sat_count, 5);
  EXPECT_EQ(LUMO_getsol(ring.get(), 2), nullptr);
  EXPECT_EQ(LUMO_getsol(ring.get(), -1), nullptr);

  Buffer smallest(1, 0);  // at least two records, so one solution fits
  EXPECT_EQ(smallest->capacity, 2);
  const LUMO_SOL_S sol = numbered(7);
  EXPECT_EQ(LUMO_addsol(smallest.get(), &sol), 1);
  EXPECT_EQ(LUMO_addsol(smallest.get(), &sol), 1);
  EXPECT_EQ(smallest->count, 1);
}

TEST(SolutionBuffer, ArrayGrowsFrom8192ByDoubling) {
  Buffer array;
  EXPECT_EQ(array->capacity, 0);
  for (int i = 0; i <= LUMO_SOLBUF_GROWTH; ++i) {
    const LUMO_SOL_S sol = numbered(i % 200);
    ASSERT_EQ(LUMO_addsol(array.get(), &sol), 1);
    if (i == 0) {
      EXPECT_EQ(array->capacity, LUMO_SOLBUF_GROWTH);
    }
  }
  EXPECT_EQ(array->capacity, 2 * LUMO_SOLBUF_GROWTH);
  EXPECT_EQ(array->count, LUMO_SOLBUF_GROWTH + 1);
  EXPECT_EQ(LUMO_getsol(array.get(), LUMO_SOLBUF_GROWTH)->sat_count, LUMO_SOLBUF_GROWTH % 200);
  LUMO_freesolbuf(array.get());
  EXPECT_EQ(array->count, 0);
  EXPECT_EQ(array->data, nullptr);
}

TEST(SolutionInput, DisconnectLines) {
  for (const char* text : {"$_DISCONNECT\r\n", "$_DISCONNECT from the server\r\n", "$_DISCONNECT\n"}) {
    SCOPED_TRACE(text);
    Buffer b;
    const std::string s = text;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
      EXPECT_EQ(LUMO_inputsol(static_cast<uint8_t>(s[i]), {}, {}, 0.0, 0, nullptr, b.get()), 0) << i;
    }
    EXPECT_EQ(LUMO_inputsol('\n', {}, {}, 0.0, 0, nullptr, b.get()), -1);
  }
}

TEST(SolutionInput, GgaNeedsADateFromRmcOrZda) {
  const std::string gga =
      nmea_line("GNGGA,000001.00,3000.0000000,N,09500.0000000,E,4,12,1.0,38.469,M,-38.469,M,1.5,0000");
  Buffer b;
  EXPECT_TRUE(b.feed(gga).empty());
  EXPECT_EQ(b->count, 0);
  // 23:59:59 UTC on the 7th: a GGA of 00:00:01 belongs to the 8th.
  EXPECT_TRUE(b.feed(nmea_line("GNRMC,235959.00,A,3000.0,N,09500.0,E,0.0,0.0,070123,0.0,E,A")).empty());
  EXPECT_EQ(b.feed(gga), std::vector<int>{1});
  ASSERT_EQ(b->count, 1);
  const LUMO_SOL_S& sol = *LUMO_getsol(b.get(), 0);
  EXPECT_EQ(LUMO_timediff(sol.time, utc_as_gps(2023, 1, 8, 0, 0, 1)), 0.0);
  EXPECT_EQ(sol.status, LUMO_SOLQ_FIX);
  EXPECT_EQ(sol.sat_count, 12);
  EXPECT_FLOAT_EQ(sol.age, 1.5f);
  double pos[3];
  LUMO_ecef2pos(sol.pos_vel, pos);
  EXPECT_NEAR(pos[0] * 180 / M_PI, 30.0, 1e-9);
  EXPECT_NEAR(pos[1] * 180 / M_PI, 95.0, 1e-9);
  EXPECT_NEAR(pos[2], 0.0, 1e-6);
  // A ZDA dates the stream as well; a time of day more than 12 hours before it belongs to the next day.
  EXPECT_TRUE(b.feed(nmea_line("GNZDA,230000.00,10,01,2023,00,00")).empty());
  EXPECT_EQ(b.feed(nmea_line("GNGGA,100000.00,3000.0,N,09500.0,E,1,05,1.0,0.0,M,0.0,M,,")), std::vector<int>{1});
  EXPECT_EQ(LUMO_timediff(LUMO_getsol(b.get(), 1)->time, utc_as_gps(2023, 1, 11, 10, 0, 0)), 0.0);
}

TEST(SolutionInput, QualitiesBecomeStatuses) {
  const int status[] = {0, 5, 4, 6, 1, 2, 7, 0, 0, 0, 0};  // by quality 0-10
  Buffer b;
  b.feed(nmea_line("GPZDA,120000.00,08,01,2023,00,00"));
  for (int quality = 0; quality <= 10; ++quality) {
    b.feed(nmea_line("GPGGA,120000.00,3000.0,N,09500.0,E," + std::to_string(quality) + ",05,1.0,0.0,M,0.0,M,,"));
    ASSERT_EQ(b->count, quality + 1);
    EXPECT_EQ(LUMO_getsol(b.get(), quality)->status, status[quality]) << quality;
  }
}

TEST(SolutionInput, FiltersByStatusAndTime) {
  const std::string zda = nmea_line("GNZDA,120000.00,08,01,2023,00,00");
  const std::string fix = nmea_line("GNGGA,120001.00,3000.0,N,09500.0,E,4,05,1.0,0.0,M,0.0,M,,");
  const std::string single = nmea_line("GNGGA,120002.00,3000.0,N,09500.0,E,1,05,1.0,0.0,M,0.0,M,,");
  Buffer b;
  EXPECT_EQ(b.feed(zda + fix + single, LUMO_SOLQ_FIX), std::vector<int>{1});
  Buffer later;
  EXPECT_EQ(later.feed(zda + fix + single, 0, utc_as_gps(2023, 1, 8, 12, 0, 2)), std::vector<int>{1});
  EXPECT_EQ(LUMO_getsol(later.get(), 0)->status, LUMO_SOLQ_SINGLE);
}

TEST(SolutionInput, MalformedTextIsDroppedAndTheStreamRecovers) {
  const std::string zda = nmea_line("GNZDA,120000.00,08,01,2023,00,00");
  const std::string gga = nmea_line("GNGGA,120001.00,3000.0,N,09500.0,E,1,05,1.0,0.0,M,0.0,M,,");
  std::string many_fields = "$GNGGA,120001.00,3000.0,N,09500.0,E,1,05,1.0,0.0,M,0.0,M,";
  for (int i = 0; i < 100; ++i) many_fields += ",9";
  many_fields += "*00\r\n";
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 37) & 0xFF);
  struct Case {
    const char* name;
    std::string before;
    int added;  // solutions from `before` followed by a ZDA and a GGA
  };
  const Case cases[] = {
      {"a line of 8191 characters and more", std::string(20000, 'A'), 1},
      {"binary garbage", garbage, 1},
      {"more than 64 fields", zda + many_fields, 2},
      {"bad hemispheres", zda + nmea_line("GNGGA,120001.00,3000.0,X,09500.0,E,1,05,1.0,0.0,M,0.0,M,,"), 1},
      {"unknown types and talkers",
       nmea_line("GNGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0,1") + nmea_line("XXGGA,1") + "$GN\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer b;
    b.feed(c.before + "\n" + zda + gga);
    EXPECT_EQ(b->count, c.added);
  }
}

// A sentence holding a number that is not finite, one beyond its field in the solution, a date or time the
// calendar refuses (a day beyond its month's length among them), or a position without a finite latitude,
// longitude and height, decodes to nothing (neither a solution nor a date), as every other line of solution text:
// the date before it still holds for every GGA that follows.
TEST(SolutionInput, RefusedSentencesChangeNothing) {
  const std::string rmc = nmea_line("GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,080123,0.0,E,A");
  const std::string ggas[] = {
      nmea_line("GNGGA,120001.00,3000.0,N,09500.0,E,4,12,1.0,38.469,M,-38.469,M,1.5,0000"),
      nmea_line("GNGGA,120002.00,3000.0,N,09500.0,E,4,12,1.0,38.469,M,-38.469,M,1.5,0000")};
  struct Case {
    const char* name;
    const char* body;
  };
  const Case cases[] = {
      {"GGA altitude nan", "GNGGA,120001.00,3000.0,N,09500.0,E,4,12,1.0,nan,M,-38.469,M,1.5,0000"},
      {"GGA latitude 1e999", "GNGGA,120001.00,1e999,N,09500.0,E,4,12,1.0,38.469,M,-38.469,M,1.5,0000"},
      {"GGA longitude inf", "GNGGA,120001.00,3000.0,N,inf,E,4,12,1.0,38.469,M,-38.469,M,1.5,0000"},
      {"GGA geoid separation -inf", "GNGGA,120001.00,3000.0,N,09500.0,E,4,12,1.0,38.469,M,-inf,M,1.5,0000"},
      {"GGA time nan", "GNGGA,nan,3000.0,N,09500.0,E,4,12,1.0,38.469,M,-38.469,M,1.5,0000"},
      {"GGA age 1e39, beyond a float", "GNGGA,120001.00,3000.0,N,09500.0,E,4,12,1.0,38.469,M,-38.469,M,1e39,0000"},
      {"RMC date inf", "GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,inf,0.0,E,A"},
      {"ZDA year 1e999", "GNZDA,120000.00,08,01,1e999,00,00"},
      {"RMC without a date", "GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,,0.0,E,A"},
      {"RMC date -1", "GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,-1,0.0,E,A"},
      {"RMC date 999999", "GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,999999,0.0,E,A"},
      {"RMC date 1e12", "GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,1e12,0.0,E,A"},
      {"RMC on the 32nd of January", "GNRMC,120000.00,V,3000.0,N,09500.0,E,0.0,0.0,320123,0.0,E,A"},
      {"RMC time 1e19", "GNRMC,1e19,A,3000.0,N,09500.0,E,0.0,0.0,080123,0.0,E,A"},
      {"ZDA month 0", "GNZDA,120000.00,08,00,2023,00,00"},
      {"ZDA without a year", "GNZDA,120000.00,08,01,,00,00"},
      {"GGA time 1e19", "GNGGA,1e19,3000.0,N,09500.0,E,4,12,1.0,38.469,M,-38.469,M,1.5,0000"},
      {"GGA at 25 o'clock", "GNGGA,250000.00,3000.0,N,09500.0,E,4,12,1.0,38.469,M,-38.469,M,1.5,0000"},
      // Days beyond their month's length, leap years counted.
      {"RMC on 29 February 2023", "GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,290223,0.0,E,A"},
      {"RMC on 30 February 2024", "GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,300224,0.0,E,A"},
      {"RMC on 30 February 2023", "GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,300223,0.0,E,A"},
      {"RMC on 31 April 2024", "GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,310424,0.0,E,A"},
      {"RMC on 31 June 2023", "GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,310623,0.0,E,A"},
      {"ZDA of 29 02 2023", "GNZDA,120000.00,29,02,2023,00,00"},
      {"ZDA of 31 04 2024", "GNZDA,120000.00,31,04,2024,00,00"},
      {"ZDA of 31 11 2023", "GNZDA,120000.00,31,11,2023,00,00"},
      // Date fields that are no whole numbers.
      {"ZDA month 2.5", "GNZDA,120000.00,28,2.5,2023,00,00"},
      {"ZDA year 2024.5", "GNZDA,120000.00,29,02,2024.5,00,00"},
      {"ZDA day 9.5", "GNZDA,120000.00,9.5,01,2023,00,00"},
      {"RMC year 24.5", "GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,290224.5,0.0,E,A"},
      {"RMC year 23.01", "GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,090123.01,0.0,E,A"},
      // No finite latitude, longitude and height follow from the position.
      {"GGA altitude 1e300", "GNGGA,120001.00,3000.0,N,09500.0,E,4,12,1.0,1e300,M,-38.469,M,1.5,0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer b;
    b.feed(rmc);
    EXPECT_TRUE(b.feed(nmea_line(c.body)).empty());
    EXPECT_EQ(b->count, 0);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(b.feed(ggas[i]), std::vector<int>{1});
      if (b->count != i + 1) break;
      const LUMO_SOL_S& sol = *LUMO_getsol(b.get(), i);
      EXPECT_EQ(LUMO_timediff(sol.time, utc_as_gps(2023, 1, 8, 12, 0, 1 + i)), 0.0);
      for (double v : sol.pos_vel) EXPECT_TRUE(std::isfinite(v));
    }
  }
}

// The last day of a month, leap years counted (2000 by the rule of 400 years), dates the GGA after it.
TEST(SolutionInput, LastDaysOfTheMonthsDateTheStream) {
  struct Case {
    const char* body;
    int day, month, year;
  };
  const Case cases[] = {
      {"GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,290224,0.0,E,A", 29, 2, 2024},
      {"GNZDA,120000.00,29,02,2024,00,00", 29, 2, 2024},
      {"GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,290200,0.0,E,A", 29, 2, 2000},
      {"GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,280223,0.0,E,A", 28, 2, 2023},
      {"GNZDA,120000.00,30,04,2024,00,00", 30, 4, 2024},
      {"GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,310123,0.0,E,A", 31, 1, 2023},
      {"GNZDA,120000.00,31,12,2023,00,00", 31, 12, 2023},
      {"GNZDA,120000.00,29,02,2024.0,00,00", 29, 2, 2024},  // a whole number written with a point
      {"GNRMC,120000.00,A,3000.0,N,09500.0,E,0.0,0.0,290224.0,0.0,E,A", 29, 2, 2024},
  };
  const std::string gga = nmea_line("GNGGA,120001.00,3000.0,N,09500.0,E,4,12,1.0,38.469,M,-38.469,M,1.5,0000");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Buffer b;
    EXPECT_TRUE(b.feed(nmea_line(c.body)).empty());
    ASSERT_EQ(b.feed(gga), std::vector<int>{1});
    double ep[6];
    LUMO_time2epoch(LUMO_gpst2utc(LUMO_getsol(b.get(), 0)->time), ep);
    const std::vector<double> utc(ep, ep + 6);
    EXPECT_EQ(utc, (std::vector<double>{static_cast<double>(c.year), static_cast<double>(c.month),
                                        static_cast<double>(c.day), 12, 0, 1}));
  }
}

// The sentences of a capture, without its comment header.
std::vector<std::string> capture_lines(const std::string& name, const std::string& type) {
  std::istringstream in(rinex_test::read_file(rinex_test::data_path("gpsd/" + name)));
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) {
    if (l.size() > 6 && l[0] == '$' && l.compare(3, 3, type) == 0) out.push_back(l);
  }
  return out;
}

std::vector<std::string> fields(const std::string& sentence) {
  std::vector<std::string> out;
  std::istringstream in(sentence.substr(0, sentence.find('*')));
  for (std::string f; std::getline(in, f, ',');) out.push_back(f);
  return out;
}

double degrees(const std::string& dmm) {
  const double v = std::atof(dmm.c_str());
  return std::floor(v / 100) + std::fmod(v, 100) / 60;
}

// Every GGA sentence of a capture but the first `undated` (before any RMC) as a solution: position, status,
// satellite count, and the date of the RMC sentences.
void expect_capture(const std::string& name, int undated, int day, int month, int year) {
  Buffer b;
  b.feed(rinex_test::read_file(rinex_test::data_path("gpsd/" + name)));
  const std::vector<std::string> ggas = capture_lines(name, "GGA");
  const int quality_status[] = {0, 5, 4, 6, 1, 2, 7, 0, 0};
  ASSERT_EQ(b->count, static_cast<int>(ggas.size()) - undated);
  for (int i = 0; i < b->count; ++i) {
    const std::string& gga = ggas[i + undated];
    const std::vector<std::string> f = fields(gga);
    const LUMO_SOL_S& sol = *LUMO_getsol(b.get(), i);
    const double tod = std::atof(f[1].c_str());
    const LUMO_TIME_S expected = utc_as_gps(year, month, day, std::floor(tod / 10000),
                                            std::floor(std::fmod(tod, 10000) / 100), std::fmod(tod, 100));
    EXPECT_NEAR(LUMO_timediff(sol.time, expected), 0.0, 1e-6) << gga;
    EXPECT_EQ(sol.status, quality_status[std::atoi(f[6].c_str())]) << gga;
    EXPECT_EQ(sol.sat_count, std::atoi(f[7].c_str()));
    double pos[3];
    LUMO_ecef2pos(sol.pos_vel, pos);
    EXPECT_NEAR(pos[0] * 180 / M_PI, (f[3] == "S" ? -1 : 1) * degrees(f[2]), 1e-9);
    EXPECT_NEAR(pos[1] * 180 / M_PI, (f[5] == "W" ? -1 : 1) * degrees(f[4]), 1e-9);
    EXPECT_NEAR(pos[2], std::atof(f[9].c_str()) + std::atof(f[11].c_str()), 1e-6);
  }
}

TEST(SolutionInput, RtkCaptureGivesFixedAndDifferentialSolutions) {
  expect_capture("nmea-rtk.log", 1, 18, 3, 2020);
  Buffer fixed;
  fixed.feed(rinex_test::read_file(rinex_test::data_path("gpsd/nmea-rtk.log")));
  int fixes = 0;
  for (int i = 0; i < fixed->count; ++i) fixes += LUMO_getsol(fixed.get(), i)->status == LUMO_SOLQ_FIX;
  EXPECT_EQ(fixes, 18);
}

TEST(SolutionInput, MultiBandCaptureGivesEveryEpoch) {
  expect_capture("ublox-zed-f9p-nmea.log", 0, 12, 4, 2019);
}

}  // namespace

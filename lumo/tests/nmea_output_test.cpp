// NMEA sentences of solutions and satellite status: exact texts worked out from the sentence formats, the
// bounds of every writer, and every sentence read back by lumo's own extractor and parsers.
#include "lumo_nmea.h"
#include "lumo_rtk.h"
#include "nmea_sentence.hpp"
#include "reference_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using reference::kDeg;

// GPS time 2023-01-08 10:00:00 plus `seconds`: UTC 09:59:42 plus `seconds`.
LUMO_TIME_S gps_time(double seconds = 0.0) {
  const double ep[6] = {2023, 1, 8, 10, 0, 0};
  return LUMO_timeadd(LUMO_epoch2time(ep), seconds);
}

LUMO_SOL_S solution(double lat, double lon, double height, int status, LUMO_TIME_S time = gps_time()) {
  LUMO_SOL_S sol{};
  const double pos[3] = {lat * kDeg, lon * kDeg, height};
  LUMO_pos2ecef(pos, sol.pos_vel);
  sol.status = static_cast<uint8_t>(status);
  sol.time = time;
  return sol;
}

// Sets the velocity from local east and north components.
void set_velocity(LUMO_SOL_S& sol, double east, double north) {
  double pos[3];
  LUMO_ecef2pos(sol.pos_vel, pos);
  const double enu[3] = {east, north, 0.0};
  LUMO_enu2ecef(pos, enu, sol.pos_vel + 3);
}

// Splits written text into its sentences, each with CR LF.
std::vector<std::string> sentences(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      out.push_back(text.substr(at));
      break;
    }
    out.push_back(text.substr(at, end + 2 - at));
    at = end + 2;
  }
  return out;
}

// A sentence through lumo's extractor and classifier: the base record, or a failure.
::testing::AssertionResult extracted(const std::string& sentence, LUMO_NMEA_Base_T* base) {
  LUMO_NMEA_StateMachine_T state;
  LUMO_Init_NMEA_State(&state);
  for (char c : sentence) {
    if (LUMO_NMEA_Extract(&state, static_cast<uint8_t>(c)) != LUMO_OK) {
      return ::testing::AssertionFailure() << "extractor refuses " << sentence;
    }
  }
  if (!state.done) return ::testing::AssertionFailure() << "incomplete " << sentence;
  LUMO_Get_NMEA_Base(base, state.text, state.length);
  return ::testing::AssertionSuccess();
}

// A sentence through the extractor, then through the parser of its kind into r.
template <typename Record>
::testing::AssertionResult parsed(const std::string& sentence,
                                  int (*parser)(Record*, const LUMO_NMEA_Base_T*, const char*, uint16_t), Record* r) {
  LUMO_NMEA_Base_T base;
  const ::testing::AssertionResult found = extracted(sentence, &base);
  if (found) parser(r, &base, base.text, base.len);
  return found;
}

int written(int (*writer)(char*, const LUMO_SOL_S*), const LUMO_SOL_S& sol, std::string* text) {
  char buff[LUMO_NMEA_MAXLEN];
  std::memset(buff, 'x', sizeof buff);
  const int n = writer(buff, &sol);
  *text = buff;
  return n;
}

std::string gga(const LUMO_SOL_S& sol, bool ex = false) {
  std::string text;
  const int n = written(ex ? LUMO_outnmea_gga_ex : LUMO_outnmea_gga, sol, &text);
  EXPECT_EQ(n, static_cast<int>(text.size()));
  return text;
}

std::string rmc(const LUMO_SOL_S& sol, bool ex = false) {
  std::string text;
  const int n = written(ex ? LUMO_outnmea_rmc_ex : LUMO_outnmea_rmc, sol, &text);
  EXPECT_EQ(n, static_cast<int>(text.size()));
  return text;
}

TEST(NmeaOutput, GgaTexts) {
  LUMO_SOL_S aged = solution(30, 95, 0, LUMO_SOLQ_DGPS);
  aged.sat_count = 9;
  aged.age = 2.25f;
  struct Case {
    const char* name;
    LUMO_SOL_S sol;
    bool ex;
    std::string expected;
  };
  const Case cases[] = {
      {"single", solution(30, 95, 0, LUMO_SOLQ_SINGLE), false,
       nmea_line("GNGGA,095942.00,3000.0000000,N,09500.0000000,E,1,00,1.0,38.469,M,-38.469,M,0.0,0000")},
      {"DGPS with age", aged, false,
       nmea_line("GNGGA,095942.00,3000.0000000,N,09500.0000000,E,2,09,1.0,38.469,M,-38.469,M,2.2,0000")},
      {"SBAS is quality 0", solution(30, 95, 0, LUMO_SOLQ_SBAS), false,
       nmea_line("GNGGA,095942.00,3000.0000000,N,09500.0000000,E,0,00,1.0,38.469,M,-38.469,M,0.0,0000")},
      {"a status outside the table", solution(30, 95, 0, 9), false,
       nmea_line("GNGGA,095942.00,3000.0000000,N,09500.0000000,E,0,00,1.0,38.469,M,-38.469,M,0.0,0000")},
      {"a fraction of 0.996 s goes to the next second", solution(30, 95, 0, LUMO_SOLQ_FIX, gps_time(0.996)), false,
       nmea_line("GNGGA,095943.00,3000.0000000,N,09500.0000000,E,4,00,1.0,38.469,M,-38.469,M,0.0,0000")},
      {"no solution", solution(30, 95, 0, LUMO_SOLQ_NONE), false, nmea_line("GNGGA,,,,,,,,,,,,,,")},
      {"no solution, time kept", solution(30, 95, 0, LUMO_SOLQ_NONE, gps_time(0.25)), true,
       nmea_line("GNGGA,095942.25,,,,,0,0,,,M,,M,,")},
      {"with a solution the _ex writer is the same", solution(30, 95, 0, LUMO_SOLQ_PPP), true,
       nmea_line("GNGGA,095942.00,3000.0000000,N,09500.0000000,E,3,00,1.0,38.469,M,-38.469,M,0.0,0000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gga(c.sol, c.ex), c.expected);
  }
}

TEST(NmeaOutput, GgaQualityOfEveryStatus) {
  const int quality[] = {-1, 4, 5, 0, 2, 1, 3, 6, 0, 0};  // by status 0-9; -1: no position written
  for (int status = 1; status <= 9; ++status) {
    LUMO_NMEA_GGA_T r;
    ASSERT_TRUE(parsed(gga(solution(30, 95, 0, status)), LUMO_Parser_GGA, &r));
    EXPECT_EQ(r.quality.value, quality[status]) << status;
  }
}

TEST(NmeaOutput, HemispheresAndPoles) {
  struct Case {
    double lat, lon;
    const char* fields;
  };
  const Case cases[] = {
      {-30.5, -95.25, "3030.0000000,S,09515.0000000,W"},
      {90.0, 0.0, "9000.0000000,N,00000.0000000,E"},
      {-90.0, 0.0, "9000.0000000,S,00000.0000000,E"},
      {-89.5, -179.5, "8930.0000000,S,17930.0000000,W"},
      {0.0, -0.000001, "0000.0000000,N,00000.0000600,W"},
      {12.3456789, 123.456789, "1220.7407340,N,12327.4073400,E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const std::string text = gga(solution(c.lat, c.lon, 10, LUMO_SOLQ_SINGLE));
    EXPECT_NE(text.find(std::string(",") + c.fields + ","), std::string::npos) << text;
    EXPECT_LT(text.size(), static_cast<size_t>(LUMO_NMEA_MAXLEN));
    LUMO_NMEA_GGA_T r;
    ASSERT_TRUE(parsed(text, LUMO_Parser_GGA, &r));
    EXPECT_EQ(r.NS.value, c.lat >= 0 ? 'N' : 'S');
    EXPECT_EQ(r.EW.value, c.lon >= 0 ? 'E' : 'W');
    const double lat_back = std::floor(r.lat.value / 100) + std::fmod(r.lat.value, 100) / 60;
    EXPECT_NEAR(lat_back, std::fabs(c.lat), 1e-8);
    EXPECT_NEAR(r.alt.value + r.sep.value, 10.0, 1e-3);
  }
}

TEST(NmeaOutput, AbsurdValuesStayWithinOneSentence) {
  LUMO_SOL_S sol = solution(30, 95, 1e150, LUMO_SOLQ_SINGLE);
  sol.age = 3e38f;
  set_velocity(sol, 1e150, 0.0);
  for (const std::string& text : {gga(sol), rmc(sol)}) {
    EXPECT_EQ(text.size(), static_cast<size_t>(LUMO_NMEA_MAXLEN - 1));
    LUMO_NMEA_Base_T base;
    EXPECT_TRUE(extracted(text, &base)) << "cut before its checksum, still a sentence";
  }
}

TEST(NmeaOutput, RmcTextsAndTheRememberedCourse) {
  LUMO_SOL_S moving = solution(30, 95, 0, LUMO_SOLQ_SINGLE);
  set_velocity(moving, 2.0, 0.0);
  LUMO_SOL_S slow = solution(30, 95, 0, LUMO_SOLQ_FLOAT);
  set_velocity(slow, 0.0, 0.5);
  LUMO_SOL_S southwest = solution(-30.5, -95.25, 0, LUMO_SOLQ_DGPS);
  set_velocity(southwest, -3.0, -3.0);
  EXPECT_EQ(rmc(moving), nmea_line("GNRMC,095942.00,A,3000.0000000,N,09500.0000000,E,3.89,90.00,080123,0.0,E,A,V"));
  EXPECT_EQ(rmc(slow), nmea_line("GNRMC,095942.00,A,3000.0000000,N,09500.0000000,E,0.97,90.00,080123,0.0,E,R,V"));
  // A speed beyond any double writes no solution, and its course is not remembered.
  LUMO_SOL_S runaway = solution(30, 95, 0, LUMO_SOLQ_SINGLE);
  set_velocity(runaway, 1e200, 1e200);
  EXPECT_EQ(rmc(runaway), nmea_line("GNRMC,,,,,,,,,,,,,"));
  EXPECT_EQ(rmc(slow), nmea_line("GNRMC,095942.00,A,3000.0000000,N,09500.0000000,E,0.97,90.00,080123,0.0,E,R,V"));
  EXPECT_EQ(rmc(southwest), nmea_line("GNRMC,095942.00,A,3030.0000000,S,09515.0000000,W,8.25,225.00,080123,0.0,E,D,V"));
  EXPECT_EQ(rmc(solution(30, 95, 0, LUMO_SOLQ_NONE)), nmea_line("GNRMC,,,,,,,,,,,,,"));
  // The _ex writer remembers its own course.
  EXPECT_EQ(rmc(slow, true), nmea_line("GNRMC,095942.00,A,3000.0000000,N,09500.0000000,E,0.97,0.00,080123,0.0,E,R,V"));
  EXPECT_EQ(rmc(solution(30, 95, 0, LUMO_SOLQ_NONE, gps_time(86400.5)), true),
            nmea_line("GNRMC,095942.50,V,,,,,,,090123,,,N,V"));
  const char modes[] = {0, 'R', 'R', 'D', 'D', 'A', 'P', 'A'};
  for (int status = 1; status <= 7; ++status) {
    LUMO_NMEA_RMC_T r;
    ASSERT_TRUE(parsed(rmc(solution(30, 95, 0, status)), LUMO_Parser_RMC, &r));
    EXPECT_EQ(r.posMode.value, modes[status]) << status;
    EXPECT_EQ(r.status.value, 'A');
    EXPECT_EQ(r.navStatus.value, 'V');
    EXPECT_EQ(r.date.value, 80123u);
  }
}

// A satellite status array with the given satellites valid at elevation el and azimuth az (degrees).
struct SatelliteSet {
  std::vector<LUMO_SSAT_S> ssat = std::vector<LUMO_SSAT_S>(LUMO_MAXSAT);
  SatelliteSet& add(int sys, int prn, double el, double az, double snr, bool valid = true) {
    LUMO_SSAT_S& s = ssat[LUMO_satno(sys, prn) - 1];
    s.valid = valid;
    s.az_el[0] = az * kDeg;
    s.az_el[1] = el * kDeg;
    s.snr[0] = static_cast<uint16_t>(snr * 1000);
    return *this;
  }
};

std::string gsa(const SatelliteSet& set, int status = LUMO_SOLQ_SINGLE) {
  std::vector<char> buff(LUMO_NMEA_GSA_MAX);
  const LUMO_SOL_S sol = solution(30, 95, 0, status);
  const int n = LUMO_outnmea_gsa(buff.data(), &sol, set.ssat.data());
  EXPECT_EQ(n, static_cast<int>(std::strlen(buff.data())));
  return buff.data();
}

TEST(NmeaOutput, GsaTexts) {
  const SatelliteSet gps3 = SatelliteSet().add(LUMO_SYS_GPS, 1, 45, 0, 40).add(LUMO_SYS_GPS, 7, 30, 90, 40)
                                .add(LUMO_SYS_GPS, 12, 60, 200, 40).add(LUMO_SYS_GPS, 20, 10, 10, 40, false);
  EXPECT_EQ(gsa(gps3), nmea_line("GPGSA,A,3,01,07,12,,,,,,,,,,0.0,0.0,0.0,1"));
  EXPECT_EQ(gsa(gps3, LUMO_SOLQ_NONE), nmea_line("GPGSA,A,1,01,07,12,,,,,,,,,,0.0,0.0,0.0,1"));
  const SatelliteSet with_sbas =
      SatelliteSet().add(LUMO_SYS_GPS, 1, 45, 0, 40).add(LUMO_SYS_GPS, 7, 30, 90, 40).add(LUMO_SYS_SBS, 120, 40, 180, 40);
  EXPECT_EQ(gsa(with_sbas), nmea_line("GNGSA,A,3,01,07,33,,,,,,,,,,0.0,0.0,0.0,1"));
  const SatelliteSet two = SatelliteSet().add(LUMO_SYS_GLO, 1, 45, 0, 40).add(LUMO_SYS_QZS, 193, 30, 90, 40);
  EXPECT_EQ(gsa(two),
            nmea_line("GNGSA,A,3,65,,,,,,,,,,,,0.0,0.0,0.0,2") + nmea_line("GNGSA,A,3,01,,,,,,,,,,,,0.0,0.0,0.0,5"));
  EXPECT_EQ(gsa(SatelliteSet()), "");
}

TEST(NmeaOutput, GsaDopsAndTheTwelveSlotLimit) {
  SatelliteSet many;
  for (int prn = 1; prn <= 14; ++prn) many.add(LUMO_SYS_GPS, prn, 10 + 5 * prn, 25 * prn, 40);
  const std::string text = gsa(many);
  LUMO_NMEA_GSA_T r;
  ASSERT_TRUE(parsed(text, LUMO_Parser_GSA, &r));
  EXPECT_EQ(r.svId[11].value, 12);
  EXPECT_EQ(r.systemId.value, 1);
  double azel[28], dop[4];
  for (int i = 0; i < 14; ++i) {
    azel[2 * i] = many.ssat[i].az_el[0];
    azel[2 * i + 1] = many.ssat[i].az_el[1];
  }
  LUMO_dops(14, azel, 0.0, dop);
  EXPECT_NEAR(r.PDOP.value, dop[1], 0.05);
  EXPECT_NEAR(r.VDOP.value, dop[3], 0.05);
  EXPECT_GT(dop[1], 0.0);
}

std::string gsv(const SatelliteSet& set) {
  std::vector<char> buff(LUMO_NMEA_GSV_MAX);
  const LUMO_SOL_S sol = solution(30, 95, 0, LUMO_SOLQ_SINGLE);
  const int n = LUMO_outnmea_gsv(buff.data(), &sol, set.ssat.data());
  EXPECT_EQ(n, static_cast<int>(std::strlen(buff.data())));
  EXPECT_LE(n, LUMO_NMEA_GSV_MAX - 1);
  return buff.data();
}

TEST(NmeaOutput, GsvTexts) {
  SatelliteSet four;
  four.add(LUMO_SYS_GPS, 1, 45, -90, 45.4).add(LUMO_SYS_GPS, 2, 5, 10, 0).add(LUMO_SYS_GPS, 3, 89.6, 359.6, 50)
      .add(LUMO_SYS_GPS, 4, 20, 180, 30, false).add(LUMO_SYS_GPS, 5, -1, 30, 30);
  EXPECT_EQ(gsv(four), nmea_line("GPGSV,1,1,04,01,45,270,45,02,05,010,00,03,90,360,50,04,20,180,30,0"));
  SatelliteSet five = four;
  five.add(LUMO_SYS_GLO, 24, 30, 40, 41);
  five.add(LUMO_SYS_GPS, 6, 10, 20, 35);
  EXPECT_EQ(gsv(five), nmea_line("GPGSV,2,1,05,01,45,270,45,02,05,010,00,03,90,360,50,04,20,180,30,0") +
                           nmea_line("GPGSV,2,2,05,06,10,020,35,,,,,,,,,,,,,0") +
                           nmea_line("GLGSV,1,1,01,88,30,040,41,,,,,,,,,,,,,0"));
  SatelliteSet crowded;
  for (int prn = 1; prn <= 32; ++prn) crowded.add(LUMO_SYS_GPS, prn, 30, 100, 40);
  for (int prn = 120; prn <= 158; ++prn) crowded.add(LUMO_SYS_SBS, prn, 30, 100, 40);
  const std::vector<std::string> all = sentences(gsv(crowded));
  ASSERT_EQ(all.size(), 9u);
  EXPECT_EQ(all[8], nmea_line("GPGSV,9,9,36,33,30,100,40,34,30,100,40,35,30,100,40,36,30,100,40,0"));
  for (const std::string& s : all) {
    LUMO_NMEA_Base_T base;
    EXPECT_TRUE(extracted(s, &base));
  }
}

struct Observations {
  std::vector<LUMO_OBS_DATA_S> obs;
  Observations& add(int sys, int prn, std::initializer_list<std::pair<const char*, double>> signals) {
    LUMO_OBS_DATA_S o{};
    o.sat = static_cast<uint8_t>(LUMO_satno(sys, prn));
    int slot = 0;
    for (const auto& [code, snr] : signals) {
      o.code[slot] = LUMO_obs2code(code);
      o.SNR[slot++] = static_cast<uint16_t>(snr * 1000);
    }
    obs.push_back(o);
    return *this;
  }
};

std::string gsv_ex(const SatelliteSet& set, const Observations& o) {
  const int n = static_cast<int>(o.obs.size());
  std::vector<char> buff(LUMO_NMEA_GSV_EX_MAX(n));
  const int written_chars = LUMO_outnmea_gsv_ex(buff.data(), nullptr, set.ssat.data(), o.obs.data(), n);
  EXPECT_EQ(written_chars, static_cast<int>(std::strlen(buff.data())));
  return buff.data();
}

TEST(NmeaOutput, GsvFromObservationsPerSignalSlot) {
  SatelliteSet set;
  set.add(LUMO_SYS_GPS, 3, 45, 100, 44).add(LUMO_SYS_GPS, 9, 20, 300, 38).add(LUMO_SYS_GAL, 11, 50, 60, 42);
  Observations o;
  o.add(LUMO_SYS_GPS, 9, {{"1C", 38}, {"2W", 30}})
      .add(LUMO_SYS_GAL, 11, {{"1C", 42}})
      .add(LUMO_SYS_GPS, 3, {{"1C", 44}, {"", 0}, {"5Q", 41}})
      .add(LUMO_SYS_GPS, 17, {{"1C", 33}});  // no direction in the status
  EXPECT_EQ(gsv_ex(set, o), nmea_line("GPGSV,1,1,03,09,20,300,38,03,45,100,44,17,,,00,,,,,1") +
                                nmea_line("GPGSV,1,1,01,09,20,300,38,,,,,,,,,,,,,9") +
                                nmea_line("GPGSV,1,1,01,03,45,100,44,,,,,,,,,,,,,16") +
                                nmea_line("GAGSV,1,1,01,11,50,060,42,,,,,,,,,,,,,1"));
  EXPECT_EQ(gsv_ex(set, Observations()), "");
}

// A direction that is not finite is none: not above the horizon for GSV (an azimuth of none is 0), and empty
// direction fields in GSV from observations.
TEST(NmeaOutput, GsvDirectionsThatAreNotFiniteAreNone) {
  SatelliteSet set;
  set.add(LUMO_SYS_GPS, 1, 30, NAN, 40).add(LUMO_SYS_GPS, 2, INFINITY, 90, 41).add(LUMO_SYS_GPS, 3, NAN, 90, 42)
      .add(LUMO_SYS_GPS, 4, 20, 10, 43);
  EXPECT_EQ(gsv(set), nmea_line("GPGSV,1,1,02,01,30,000,40,04,20,010,43,,,,,,,,,0"));
  Observations o;
  o.add(LUMO_SYS_GPS, 1, {{"1C", 40}}).add(LUMO_SYS_GPS, 2, {{"1C", 41}}).add(LUMO_SYS_GPS, 3, {{"1C", 42}});
  EXPECT_EQ(gsv_ex(set, o), nmea_line("GPGSV,1,1,03,01,,,40,02,,,41,03,,,42,,,,,1"));
}

TEST(NmeaOutput, GsvFromObservationsOfAFullEpochStaysWithinItsBound) {
  SatelliteSet set;
  Observations o;
  for (int i = 0; i < LUMO_MAXOBS; ++i) {
    const int sat = 1 + i;  // every system group
    int prn = 0;
    const int sys = LUMO_satsys(sat, &prn);
    set.add(sys, prn, 30, 100, 45);
    o.add(sys, prn, {{"1C", 45}, {"1P", 45}, {"2W", 45}, {"2C", 45}, {"5Q", 45}, {"5X", 45}});
  }
  const std::string text = gsv_ex(set, o);
  EXPECT_LT(text.size(), static_cast<size_t>(LUMO_NMEA_GSV_EX_MAX(LUMO_MAXOBS)));
  for (const std::string& s : sentences(text)) {
    LUMO_NMEA_GSV_T r;
    ASSERT_TRUE(parsed(s, LUMO_Parser_GSV, &r));
    EXPECT_GE(r.svCount, 1);
  }
}

}  // namespace

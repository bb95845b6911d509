// Solution lines, headers, NMEA extras and processing options as text: exact texts worked out from the column
// formats, and the edge cases of time, separators, decimals, deviations and suppressed solutions.
#include "lumo_rtk.h"
#include "nmea_sentence.hpp"
#include "solution_text_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace solution_output_test {

using namespace solution_text;

// A fixed solution moving south-east and a float solution in the south-west, each with local covariances.
const Local kFixed = {35.5, 139.75, 50.0, LUMO_SOLQ_FIX, 12, 1.5f, 5.3f,
                      {0.0004, 0.0009, 0.0025, 0.0001, -0.0004, 0.0001}, {0.5, -1.25, 0.02},
                      {0.0001, 0.0004, 0.0009, 0.0001, 0.0001, -0.0001}};
const Local kFloat = {-12.25, -70.5, -20.0, LUMO_SOLQ_FLOAT, 7, 0.0f, 0.0f,
                      {0.0144, 0.0081, 0.0625, -0.0004, 0.0009, -0.0016}, {-0.1, 0.2, -0.3},
                      {0.0004, 0.0001, 0.0016, -0.0001, 0.0004, 0.0009}};

const std::string kTime = "2023/01/08 10:00:00.000";
const std::string kFixedColumns = "   1  12   0.0300   0.0200   0.0500   0.0100  -0.0200   0.0100   1.50    5.3";
const std::string kFixedVelocity = "   -1.25000    0.50000    0.02000   0.02000  0.01000  0.03000  0.01000  0.01000 -0.01000";
const std::string kFloatColumns = "   2   7   0.0900   0.1200   0.2500  -0.0200   0.0300  -0.0400   0.00    0.0";
const std::string kFloatVelocity = "    0.20000   -0.10000   -0.30000   0.01000  0.02000  0.04000 -0.01000  0.02000  0.03000";

std::string height_column(const Local& l) {
  const double pos[3] = {l.lat * reference::kDeg, l.lon * reference::kDeg, l.height};
  char text[32];
  std::snprintf(text, sizeof text, " %10.4f", l.height - LUMO_geoidh(pos));
  return text;
}

TEST(SolutionLine, LatitudeLongitudeHeight) {
  struct Case {
    const char* name;
    const Local* sol;
    int deg_format, height, out_vel;
    std::string expected;
  };
  const Case cases[] = {
      {"fixed, degrees", &kFixed, 0, 0, 0, kTime + "   35.500000000  139.750000000    50.0000" + kFixedColumns},
      {"fixed, degrees, velocity", &kFixed, 0, 0, 1,
       kTime + "   35.500000000  139.750000000    50.0000" + kFixedColumns + kFixedVelocity},
      {"fixed, d/m/s, velocity", &kFixed, 1, 0, 1,
       kTime + "   35 30 00.00000  139 45 00.00000    50.0000" + kFixedColumns + kFixedVelocity},
      {"fixed, geodetic height", &kFixed, 0, 1, 0,
       kTime + "   35.500000000  139.750000000" + height_column(kFixed) + kFixedColumns},
      {"float, degrees", &kFloat, 0, 0, 0, kTime + "  -12.250000000  -70.500000000   -20.0000" + kFloatColumns},
      {"float, d/m/s, velocity", &kFloat, 1, 0, 1,
       kTime + "  -12 15 00.00000  -70 30 00.00000   -20.0000" + kFloatColumns + kFloatVelocity},
      {"float, geodetic height, velocity", &kFloat, 0, 1, 1,
       kTime + "  -12.250000000  -70.500000000" + height_column(kFloat) + kFloatColumns + kFloatVelocity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LUMO_SOLOPT_S opt = options(0, 0, 1, c.out_vel);
    opt.deg_format = c.deg_format;
    opt.height = c.height;
    EXPECT_EQ(line_of(solution_of(*c.sol), opt), c.expected + "\r\n");
  }
}

LUMO_SOL_S ecef_solution() {
  LUMO_SOL_S sol{};
  sol.time = LUMO_gpst2time(kWeek, kTow);
  const double pv[6] = {-3957199.1234, 3310199.5678, 3737711.9012, 0.1, -0.2, 0.3};
  const float cov[6] = {0.0004f, 0.0009f, 0.0016f, -0.0004f, 0.0001f, 0.0f};
  const float vel_cov[6] = {0.0001f, 0.0004f, 0.0009f, -0.0001f, 0.0f, 0.0f};
  for (int i = 0; i < 6; ++i) {
    sol.pos_vel[i] = pv[i];
    sol.pos_cov[i] = cov[i];
    sol.vel_cov[i] = vel_cov[i];
  }
  sol.status = LUMO_SOLQ_FIX;
  sol.sat_count = 12;
  sol.age = 1.5f;
  sol.ratio = 5.3f;
  return sol;
}

const std::string kEcefLine = kTime + "  -3957199.1234   3310199.5678   3737711.9012   1  12   0.0200   0.0300   0.0400  "
                              "-0.0200   0.0100   0.0000   1.50    5.3";

TEST(SolutionLine, EcefWithAndWithoutVelocity) {
  EXPECT_EQ(line_of(ecef_solution(), options(1)), kEcefLine + "\r\n");
  EXPECT_EQ(line_of(ecef_solution(), options(1, 0, 1, 1)),
            kEcefLine + "    0.10000   -0.20000    0.30000   0.01000  0.02000  0.03000 -0.01000  0.00000  0.00000\r\n");
}

TEST(SolutionLine, BaselineFromTheReferencePosition) {
  const double ref[3] = {35.5 * reference::kDeg, 139.75 * reference::kDeg, 40.0};
  double rb[3];
  LUMO_pos2ecef(ref, rb);
  LUMO_SOL_S sol = solution_of(kFixed);
  const double enu[3] = {100.0, -50.0, 2.5}, local[6] = {0.0004, 0.0009, 0.0025, 0.0001, 0.0001, -0.0004};
  double d[3];
  LUMO_enu2ecef(ref, enu, d);
  for (int i = 0; i < 3; ++i) sol.pos_vel[i] = rb[i] + d[i];
  set_local_covariance(ref, local, sol.pos_cov);
  EXPECT_EQ(line_of(sol, options(2), rb),
            kTime + "       100.0000       -50.0000         2.5000   1  12   0.0200   0.0300   0.0500   0.0100  -0.0200"
                    "   0.0100   1.50    5.3\r\n");
  // No usable reference position, no line.
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double unavailable[][3] = {
      {0.0, 0.0, 0.0}, {-kInf, -kInf, -kInf}, {rb[0], kInf, rb[2]}, {rb[0], rb[1], NAN}};
  for (const auto& base : unavailable) {
    SCOPED_TRACE(base[0]);
    EXPECT_EQ(line_of(sol, options(2), base), "");
  }
  EXPECT_EQ(line_of(sol, options(2), nullptr), "");
}

TEST(SolutionLine, NmeaRmcThenGga) {
  LUMO_SOL_S sol = solution_of(kFixed);
  const double pos[3] = {35.5 * reference::kDeg, 139.75 * reference::kDeg, 50.0};
  const double north[3] = {0.0, 2.0, 0.0};
  LUMO_enu2ecef(pos, north, sol.pos_vel + 3);
  const double geoid = LUMO_geoidh(pos);
  char gga[128];
  std::snprintf(gga, sizeof gga, "GNGGA,095942.00,3530.0000000,N,13945.0000000,E,4,12,1.0,%.3f,M,%.3f,M,1.5,0000",
                50.0 - geoid, geoid);
  const std::string expected =
      nmea_line("GNRMC,095942.00,A,3530.0000000,N,13945.0000000,E,3.89,0.00,080123,0.0,E,R,V") + nmea_line(gga);
  LUMO_SOLOPT_S opt = options(3);
  EXPECT_EQ(line_of(sol, opt), expected);
  opt.nmea_interval[0] = 10.0;
  EXPECT_EQ(line_of(sol, opt), expected);
  LUMO_SOL_S off_interval = sol;
  off_interval.time = LUMO_gpst2time(kWeek, kTow + 5.0);
  EXPECT_EQ(line_of(off_interval, opt), "");
  opt.nmea_interval[0] = -1.0;
  EXPECT_EQ(line_of(sol, opt), "");
}

const std::string kLegend = "Q=1:fix,2:float,3:sbas,4:dgps,5:single,6:ppp,ns=# of satellites)\r\n";
const std::string kCommonTitles =
    "   Q  ns   sdn(m)   sde(m)   sdu(m)  sdne(m)  sdeu(m)  sdun(m) age(s)  ratio";

TEST(SolutionHeader, EveryColumnFormat) {
  struct Case {
    const char* name;
    LUMO_SOLOPT_S opt;
    std::string expected;
  };
  LUMO_SOLOPT_S dms = options(0, 1, 0, 1);
  dms.deg_format = 1;
  dms.datum = 1;
  dms.height = 1;
  LUMO_SOLOPT_S bare = options(2, 2);
  bare.out_head = 0;
  const Case cases[] = {
      {"degrees", options(0),
       "% (lat/lon/height=WGS84/ellipsoidal," + kLegend + "%  GPST                  latitude(deg) longitude(deg)  height(m)" +
           kCommonTitles + "\r\n"},
      {"d/m/s, UTC weeks, velocity", dms,
       "% (lat/lon/height=Tokyo/geodetic," + kLegend + "%  UTC             latitude(d'\")   longitude(d'\")  height(m)" +
           kCommonTitles + "    vn(m/s)    ve(m/s)    vu(m/s)      sdvn     sdve     sdvu    sdvne    sdveu    sdvun\r\n"},
      {"ECEF, velocity", options(1, 0, 1, 1),
       "% (x/y/z-ecef=WGS84," + kLegend +
           "%  GPST                      x-ecef(m)      y-ecef(m)      z-ecef(m)   Q  ns   sdx(m)   sdy(m)   sdz(m)"
           "  sdxy(m)  sdyz(m)  sdzx(m) age(s)  ratio    vx(m/s)    vy(m/s)    vz(m/s)      sdvx     sdvy     sdvz"
           "    sdvxy    sdvyz    sdvzx\r\n"},
      {"baseline, JST, no legend", bare,
       "%  JST                   e-baseline(m)  n-baseline(m)  u-baseline(m)   Q  ns   sde(m)   sdn(m)   sdu(m)"
       "  sden(m)  sdnu(m)  sdue(m) age(s)  ratio\r\n"},
      {"NMEA", options(3), ""},
      {"status", options(4), ""},
      {"position list", options(5), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(header_of(c.opt), c.expected);
  }
}

TEST(SolutionExtras, GsaAndGsvForTheNmeaFormatOnly) {
  std::vector<LUMO_SSAT_S> ssat(LUMO_MAXSAT);
  const struct {
    int prn;
    double az, el, snr;
  } sats[] = {{5, 90, 30, 45}, {12, 180, 45, 40}, {25, 270, 60, 35}};
  for (const auto& s : sats) {
    LUMO_SSAT_S& st = ssat[LUMO_satno(LUMO_SYS_GPS, s.prn) - 1];
    st.valid = 1;
    st.az_el[0] = s.az * reference::kDeg;
    st.az_el[1] = s.el * reference::kDeg;
    st.snr[0] = static_cast<uint16_t>(s.snr * 1000);
  }
  const LUMO_SOL_S sol = solution_of(kFixed);
  std::vector<char> text(LUMO_SOLEX_MAX);
  LUMO_SOLOPT_S opt = options(3);
  EXPECT_EQ(std::string(text.data(), static_cast<size_t>(LUMO_outsolexs(text.data(), &sol, ssat.data(), &opt))),
            nmea_line("GPGSA,A,3,05,12,25,,,,,,,,,,0.0,0.0,0.0,1") +
                nmea_line("GPGSV,1,1,03,05,30,090,45,12,45,180,40,25,60,270,35,,,,,0"));
  opt.nmea_interval[1] = -1.0;
  EXPECT_EQ(LUMO_outsolexs(text.data(), &sol, ssat.data(), &opt), 0);
  opt = options(0);
  EXPECT_EQ(LUMO_outsolexs(text.data(), &sol, ssat.data(), &opt), 0);
}

TEST(SolutionLine, EdgeCases) {
  const LUMO_SOL_S fixed = solution_of(kFixed);
  LUMO_SOL_S none = fixed;
  none.status = LUMO_SOLQ_NONE;
  LUMO_SOL_S week_end = ecef_solution();
  week_end.time = LUMO_gpst2time(kWeek, 604799.9996);
  LUMO_SOL_S nan_variance = ecef_solution();
  nan_variance.pos_cov[0] = std::numeric_limits<float>::quiet_NaN();
  nan_variance.pos_cov[3] = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    LUMO_SOL_S sol;
    LUMO_SOLOPT_S opt;
    const char* separator;
    int decimals;
    double max_sol_std;
    std::string expected_start;  // "" for no line
  };
  const Case cases[] = {
      {"status 0, latitude/longitude", none, options(0), " ", 3, 0.0, ""},
      {"status 0, ECEF", none, options(1), " ", 3, 0.0, ""},
      {"status 0, NMEA", none, options(3), " ", 3, 0.0, ""},
      {"formats 4 and 5 write no line", fixed, options(4), " ", 3, 0.0, ""},
      {"format 5", fixed, options(5), " ", 3, 0.0, ""},
      {"week end rounds into the next week", week_end, options(1, 0, 0), " ", 3, 0.0, "2245      0.000  -3957199.1234"},
      {"decimals 25 as 20", ecef_solution(), options(1, 0, 0), " ", 25, 0.0, "2244  36000.00000000000000000000  -3957"},
      {"decimals -1 as 0", ecef_solution(), options(1, 0, 0), " ", -1, 0.0, "2244  36000  -3957199.1234   3310199.5678"},
      {"calendar time, decimals 25: the time text's 12", ecef_solution(), options(1), " ", 25, 0.0,
       "2023/01/08 10:00:00.000000000000  -3957199"},
      {"UTC", ecef_solution(), options(1, 1), " ", 3, 0.0, "2023/01/08 09:59:42.000  -3957199"},
      {"JST", ecef_solution(), options(1, 2), " ", 3, 0.0, "2023/01/08 18:59:42.000  -3957199"},
      {"tab", ecef_solution(), options(1), "\\t", 3, 0.0, kTime + "\t -3957199.1234\t  3310199.5678\t"},
      {"empty separator writes blanks", ecef_solution(), options(1), "", 3, 0.0, kEcefLine.substr(0, 60)},
      {"a NaN variance writes 0 and passes max_sol_std", nan_variance, options(1), " ", 3, 0.05,
       kTime + "  -3957199.1234   3310199.5678   3737711.9012   1  12   0.0000   0.0300   0.0400   0.0000   0.0100"},
      {"within max_sol_std", ecef_solution(), options(1), " ", 3, 0.04, kEcefLine},
      {"beyond max_sol_std", ecef_solution(), options(1), " ", 3, 0.039, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LUMO_SOLOPT_S opt = c.opt;
    std::snprintf(opt.separator, sizeof opt.separator, "%s", c.separator);
    opt.time_decimals = c.decimals;
    opt.max_sol_std = c.max_sol_std;
    const std::string line = line_of(c.sol, opt);
    if (c.expected_start.empty()) {
      EXPECT_EQ(line, "");
    } else {
      EXPECT_EQ(line.substr(0, c.expected_start.size()), c.expected_start);
      EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    }
  }
}

// A separator of 63 characters and absurd values stay within the documented worst case, and the file variant
// writes what the buffer variant gives. The position lies near the farthest whose height is finite, and the
// velocity of half the largest double keeps its local components finite.
TEST(SolutionLine, WorstCaseFitsAndFileVariantsWriteTheSame) {
  LUMO_SOL_S sol = ecef_solution();
  for (int i = 0; i < 3; ++i) sol.pos_vel[i] = -7e153;
  for (int i = 3; i < 6; ++i) sol.pos_vel[i] = -std::numeric_limits<double>::max() / 2;
  for (float& c : sol.pos_cov) c = -std::numeric_limits<float>::max();
  for (float& c : sol.vel_cov) c = -std::numeric_limits<float>::max();
  sol.age = sol.ratio = -std::numeric_limits<float>::max();
  sol.status = 255;
  sol.sat_count = 255;
  for (int format : {0, 1}) {
    for (int deg_format : {0, 1}) {
      LUMO_SOLOPT_S opt = options(format, 0, 0, 1);
      opt.deg_format = deg_format;
      opt.time_decimals = 20;
      std::string sep(63, ',');
      std::snprintf(opt.separator, sizeof opt.separator, "%s", sep.c_str());
      const std::string line = line_of(sol, opt);
      ASSERT_GT(line.size(), 2u);
      EXPECT_LT(line.size(), static_cast<size_t>(LUMO_SOLTEXT_MAX));
      EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
      EXPECT_LT(header_of(opt).size(), static_cast<size_t>(LUMO_SOLHEAD_MAX));

      FILE* fp = std::tmpfile();
      ASSERT_NE(fp, nullptr);
      LUMO_outsolhead(fp, &opt);
      LUMO_outsol(fp, &sol, nullptr, &opt);
      std::rewind(fp);
      std::string written(LUMO_SOLFILE_BUFFER * 2, '\0');
      written.resize(std::fread(&written[0], 1, written.size(), fp));
      std::fclose(fp);
      EXPECT_EQ(written, header_of(opt) + line);
    }
  }
}

LUMO_PRCOPT_S processing(int mode) {
  LUMO_PRCOPT_S opt = LUMO_prcopt_default;
  opt.mode = mode;
  return opt;
}

TEST(ProcessingOptions, CommentLinesByMode) {
  LUMO_PRCOPT_S kinematic = processing(LUMO_PMODE_KINEMA);
  kinematic.dynamics = 1;
  kinematic.iono_option = LUMO_IONOOPT_BRDC;
  kinematic.trop_option = LUMO_TROPOPT_SAAS;
  kinematic.nav_systems = LUMO_SYS_GPS | LUMO_SYS_GLO | LUMO_SYS_GAL;
  std::snprintf(kinematic.antenna_type[0], LUMO_ANT_TEXT_SIZE, "AOAD/M_T");
  std::snprintf(kinematic.antenna_type[1], LUMO_ANT_TEXT_SIZE, "TRM55971.00");
  kinematic.antenna_delta[0][2] = 1.5;
  kinematic.antenna_delta[1][0] = 0.1;
  kinematic.antenna_delta[1][1] = -0.2;
  LUMO_PRCOPT_S moving = processing(LUMO_PMODE_MOVEB);
  moving.freq_count = 3;
  moving.sol_type = 2;
  moving.ar_mode = 3;
  moving.nav_systems = LUMO_SYS_ALL;
  moving.baseline[0] = 1.2345;
  moving.baseline[1] = 0.01;
  LUMO_PRCOPT_S ppp = processing(LUMO_PMODE_PPP_STATIC);
  ppp.elev_mask = 10.0 * reference::kDeg;
  ppp.tide_correction = 1;
  ppp.trop_option = LUMO_TROPOPT_EST;
  ppp.eph_option = 1;
  ppp.nav_systems = LUMO_SYS_GPS | LUMO_SYS_GAL | LUMO_SYS_BDS;
  LUMO_PRCOPT_S beyond = processing(9);
  beyond.sol_type = 3;
  beyond.iono_option = -1;
  beyond.trop_option = 5;
  beyond.eph_option = 7;
  beyond.nav_systems = 0;
  LUMO_PRCOPT_S beyond_relative = processing(LUMO_PMODE_STATIC);
  beyond_relative.freq_count = 7;
  beyond_relative.ar_mode = 4;
  beyond_relative.glo_ar_mode = 2;
  beyond_relative.nav_systems = LUMO_SYS_GLO;
  beyond_relative.ar_thresholds[0] = 0.0;
  struct Case {
    const char* name;
    LUMO_PRCOPT_S opt;
    std::string expected;
  };
  const std::string antennas = "% antenna1  :                       ( 0.0000  0.0000  0.0000)\r\n"
                               "% antenna2  :                       ( 0.0000  0.0000  0.0000)\r\n";
  const Case cases[] = {
      {"single", processing(LUMO_PMODE_SINGLE),
       "% pos mode  : Single\r\n% elev mask : 15.0 deg\r\n% ionos opt : OFF\r\n% tropo opt : OFF\r\n"
       "% ephemeris : Broadcast\r\n% navi sys  : GPS\r\n"},
      {"kinematic", kinematic,
       "% pos mode  : Kinematic\r\n% freqs     : L1+2\r\n% solution  : Forward\r\n% elev mask : 15.0 deg\r\n"
       "% dynamics  : on\r\n% tidecorr  : off\r\n% ionos opt : Broadcast\r\n% tropo opt : Saastamoinen\r\n"
       "% ephemeris : Broadcast\r\n% navi sys  : GPS GLONASS Galileo\r\n% amb res   : Continuous\r\n"
       "% amb glo   : ON\r\n% val thres : 3.0\r\n"
       "% antenna1  : AOAD/M_T              ( 0.0000  0.0000  1.5000)\r\n"
       "% antenna2  : TRM55971.00           ( 0.1000 -0.2000  0.0000)\r\n"},
      {"moving base with a baseline", moving,
       "% pos mode  : Moving-Base\r\n% freqs     : L1+2+3\r\n% solution  : Combined\r\n% elev mask : 15.0 deg\r\n"
       "% dynamics  : off\r\n% tidecorr  : off\r\n% ionos opt : OFF\r\n% tropo opt : OFF\r\n"
       "% ephemeris : Broadcast\r\n% navi sys  : GPS GLONASS Galileo QZSS BDS NavIC SBAS\r\n"
       "% amb res   : Fix and Hold\r\n% amb glo   : ON\r\n% val thres : 3.0\r\n% baseline  : 1.2345 0.0100 m\r\n" +
           antennas},
      {"PPP static", ppp,
       "% pos mode  : PPP Static\r\n% solution  : Forward\r\n% elev mask : 10.0 deg\r\n% dynamics  : off\r\n"
       "% tidecorr  : on\r\n% tropo opt : Estimate ZTD\r\n% ephemeris : Precise\r\n% navi sys  : GPS Galileo BDS\r\n"
       "% antenna1  :                       ( 0.0000  0.0000  0.0000)\r\n"},
      {"values beyond the names", beyond,
       "% pos mode  : \r\n% solution  : \r\n% elev mask : 15.0 deg\r\n% dynamics  : off\r\n% tidecorr  : off\r\n"
       "% tropo opt : \r\n% ephemeris : \r\n% navi sys  :\r\n% antenna1  :                       ( 0.0000  0.0000  0.0000)\r\n"},
      {"relative values beyond the names", beyond_relative,
       "% pos mode  : Static\r\n% freqs     : \r\n% solution  : Forward\r\n% elev mask : 15.0 deg\r\n"
       "% dynamics  : off\r\n% tidecorr  : off\r\n% ionos opt : OFF\r\n% tropo opt : OFF\r\n% ephemeris : Broadcast\r\n"
       "% navi sys  : GLONASS\r\n% amb res   : \r\n% amb glo   : \r\n" + antennas},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> text(LUMO_PRCOPT_TEXT_MAX);
    const int n = LUMO_outprcopts(text.data(), &c.opt);
    EXPECT_EQ(std::string(text.data(), static_cast<size_t>(n)), c.expected);
  }
}

}  // namespace solution_output_test

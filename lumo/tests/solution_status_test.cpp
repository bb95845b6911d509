// Solution status lines and the status file: exact lines of hand-made states, the lines of real epochs at both
// levels, nothing for an epoch without a solution, lines far beyond one buffer written whole, and the daily
// swap of a template with time keywords.
#include "lumo_rtk.h"
#include "relative_support.hpp"
#include "sim_static_epochs.hpp"
#include "temp_files.hpp"

using test_files::TempFolder;

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWeek = 2244;
constexpr double kTow = 36000.0;

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
  return n;
}

// An engine initialised for opt with a solution at a fixed time.
struct Engine {
  LUMO_RTK_S rtk{};
  explicit Engine(const LUMO_PRCOPT_S& opt) {
    LUMO_rtkinit(&rtk, &opt);
    rtk.sol.time = LUMO_gpst2time(kWeek, kTow);
  }
  ~Engine() { LUMO_rtkfree(&rtk); }
  std::string text() {
    std::vector<char> buffer(LUMO_STATTEXT_SIZE);
    const int n = LUMO_rtkoutstat(&rtk, buffer.data());
    EXPECT_EQ(static_cast<size_t>(n), std::string(buffer.data()).size());
    return buffer.data();
  }
};

TEST(SolutionStatus, RelativeStateLinesAsTheFormatsGiveThem) {
  LUMO_PRCOPT_S opt = LUMO_prcopt_default;
  opt.mode = LUMO_PMODE_KINEMA;
  opt.iono_option = LUMO_IONOOPT_EST;
  opt.trop_option = LUMO_TROPOPT_EST;
  opt.glo_ar_mode = 2;
  Engine e(opt);
  const int sat = LUMO_satno(LUMO_SYS_GPS, 5);
  e.rtk.sol.status = LUMO_SOLQ_FLOAT;
  e.rtk.sol.clock_bias[0] = 1e-6;
  e.rtk.sol.clock_bias[1] = -2e-9;
  e.rtk.x[0] = 1.0; e.rtk.x[1] = 2.0; e.rtk.x[2] = 3.0;
  e.rtk.xa[0] = 1.5; e.rtk.xa[1] = 2.5; e.rtk.xa[2] = 3.5;
  e.rtk.ssat[sat - 1].valid = 1;
  e.rtk.ssat[sat - 1].az_el[0] = 3.141592653589793 / 2.0;
  e.rtk.ssat[sat - 1].az_el[1] = 3.141592653589793 / 6.0;
  e.rtk.x[3 + sat - 1] = 0.25;        // ionosphere of G05
  e.rtk.x[3 + 231] = 0.1;             // rover zenith
  e.rtk.xa[3 + 231 + 1] = -0.2;       // base zenith, fixed
  e.rtk.x[3 + 231 + 2 + 1] = 7.0;     // second hardware bias
  EXPECT_EQ(e.text(),
            "$POS,2244,36000.000,2,1.0000,2.0000,3.0000,1.5000,2.5000,3.5000\n"
            "$VELACC,2244,36000.000,2,0.0000,0.0000,0.0000,0.00000,0.00000,0.00000,0.0000,0.0000,0.0000,0.00000,"
            "0.00000,0.00000\n"
            "$CLK,2244,36000.000,2,1,1000.000,-2.000,0.000,0.000\n"
            "$ION,2244,36000.000,2,G05,90.0,30.0,0.2500,0.0000\n"
            "$TROP,2244,36000.000,2,1,0.1000,0.0000\n"
            "$TROP,2244,36000.000,2,2,0.0000,-0.2000\n"
            "$HWBIAS,2244,36000.000,2,1,0.0000,0.0000\n"
            "$HWBIAS,2244,36000.000,2,2,7.0000,0.0000\n");
  e.rtk.sol.status = LUMO_SOLQ_NONE;
  EXPECT_EQ(e.text(), "");
}

TEST(SolutionStatus, PppLinesWithGradientsAndStandardDeviations) {
  LUMO_PRCOPT_S opt = LUMO_prcopt_default;
  opt.mode = LUMO_PMODE_PPP_STATIC;
  opt.iono_option = LUMO_IONOOPT_EST;
  opt.trop_option = LUMO_TROPOPT_ESTG;
  Engine e(opt);
  const int nx = e.rtk.state_count;
  auto set = [&](int i, double value, double var) {
    e.rtk.x[i] = value;
    e.rtk.P[i + i * nx] = var;
  };
  const int sat = LUMO_satno(LUMO_SYS_GAL, 11);
  e.rtk.sol.status = LUMO_SOLQ_PPP;
  set(0, 10.0, 4.0); set(1, 20.0, 0.25); set(2, 30.0, -1.0);
  set(3, 299792458.0 * 1e-6, 299792458.0 * 299792458.0 * 1e-18);  // GPS clock 1000 ns, sigma 1 ns
  set(4, 0.0, 0.0);
  set(10, 2.4, 0.0001);                      // zenith delay
  set(11, 0.001, 0.0004); set(12, -0.002, 0.0009);
  set(13 + sat - 1, 1.25, 0.01);             // ionosphere of E11
  e.rtk.ssat[sat - 1].valid = 1;
  e.rtk.ssat[sat - 1].az_el[1] = 3.141592653589793 / 4.0;
  const std::string expected =
      "$POS,2244,36000.000,6,10.0000,20.0000,30.0000,2.0000,0.5000,0.0000\n"
      "$CLK,2244,36000.000,6,1,1000.000,0.000,1.000,0.000\n"
      "$TROP,2244,36000.000,6,1,2.4000,0.0100\n"
      "$TRPG,2244,36000.000,6,1,0.00100,-0.00200,0.02000,0.03000\n"
      "$ION,2244,36000.000,6,E11,0.0,45.0,1.2500,0.1000\n";
  EXPECT_EQ(e.text(), expected);
  std::vector<char> buffer(LUMO_STATTEXT_SIZE);
  EXPECT_EQ(LUMO_pppoutstat(&e.rtk, buffer.data()), static_cast<int>(expected.size()));
  EXPECT_EQ(LUMO_pppnx(&opt), nx);
}

TEST(SolutionStatus, OpeningFailsWithoutAFolderOrLevel) {
  const TempFolder folder;
  EXPECT_EQ(LUMO_rtkopenstat((folder / "missing/stat.txt").c_str(), 1), 0);
  EXPECT_EQ(LUMO_rtkopenstat((folder / "stat.txt").c_str(), 0), 0);
  EXPECT_EQ(LUMO_rtkopenstat(nullptr, 1), 0);
  EXPECT_EQ(LUMO_rtkopenstat((folder / "stat.txt").c_str(), 1), 1);
  LUMO_rtkclosestat();
  LUMO_rtkclosestat();
}

// Two single-mode epochs of the simulated data at levels 1 and 2.
TEST(SolutionStatus, SingleModeEpochsAtBothLevels) {
  const sim_static::Epochs data(sim_static::kNoAtmosphere);
  const TempFolder folder;
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    const std::string path = folder / ("single" + std::to_string(level) + ".stat");
    ASSERT_EQ(LUMO_rtkopenstat(path.c_str(), level), 1);
    LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS);
    Engine e(opt);
    int valid = 0;
    for (int k = 0; k < 2; ++k) {
      std::vector<LUMO_OBS_DATA_S> obs = data.epochs()[static_cast<size_t>(k)];
      ASSERT_EQ(LUMO_rtkpos(&e.rtk, obs.data(), static_cast<int>(obs.size()), &data.nav()), 1);
      for (const LUMO_SSAT_S& s : e.rtk.ssat) valid += s.valid;
    }
    LUMO_OBS_DATA_S none{};
    EXPECT_EQ(LUMO_rtkpos(&e.rtk, &none, 0, &data.nav()), 0);  // no solution: nothing written
    LUMO_rtkclosestat();
    const std::vector<std::string> lines = lines_of(read_file(path));
    EXPECT_EQ(count_prefix(lines, "$POS,"), 2);
    EXPECT_EQ(count_prefix(lines, "$VELACC,"), 2);
    EXPECT_EQ(count_prefix(lines, "$CLK,"), 2);
    EXPECT_EQ(count_prefix(lines, "$SAT,"), level == 2 ? valid : 0);
    EXPECT_EQ(static_cast<int>(lines.size()), 6 + (level == 2 ? valid : 0));
    EXPECT_NE(lines[0].find(",5,"), std::string::npos);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 21), ",0.0000,0.0000,0.0000");
    for (const std::string& l : lines) {
      if (l.rfind("$SAT,", 0) == 0) {
        EXPECT_NE(l.find(",1,"), std::string::npos);  // one frequency
      }
    }
  }
}

TEST(SolutionStatus, AllSlotsOfTheIonosphereAreWrittenWhole) {
  LUMO_PRCOPT_S opt = LUMO_prcopt_default;
  opt.mode = LUMO_PMODE_STATIC;
  opt.iono_option = LUMO_IONOOPT_EST;
  Engine e(opt);
  e.rtk.sol.status = LUMO_SOLQ_FLOAT;
  for (int s = 0; s < LUMO_MAXSAT; ++s) {
    e.rtk.ssat[s].valid = 1;
    e.rtk.x[3 + s] = -123456.789 * (s + 1);
  }
  const std::string text = e.text();
  EXPECT_GT(text.size(), 8191u);
  const std::vector<std::string> lines = lines_of(text);
  EXPECT_EQ(count_prefix(lines, "$ION,"), LUMO_MAXSAT);
  EXPECT_EQ(lines.back(), "$ION,2244,36000.000,2,158,0.0,0.0,-28518518.2590,0.0000");
}

// The clock pinned to a day, then to the next for two epochs: a template with a date opens the next day's file,
// one without keeps writing to its file; when the next day's file cannot be opened (its folder is missing) no
// file stays open and the later epochs write nothing.
TEST(SolutionStatus, DailySwapFollowsTheTemplate) {
  const sim_static::Epochs data(sim_static::kNoAtmosphere);
  const TempFolder folder;
  std::filesystem::create_directory(folder / "20230108");
  const double day1[6] = {2023, 1, 8, 12, 0, 0}, day2[6] = {2023, 1, 9, 12, 0, 0};
  struct Case {
    const char* name;
    std::string first, second;  // second empty: the next day's file cannot be opened
    int first_epochs, second_epochs;
  } cases[] = {{"%Y%m%d.stat", folder / "20230108.stat", folder / "20230109.stat", 1, 2},
               {"fixed.stat", folder / "fixed.stat", folder / "fixed.stat", 3, 3},
               {"%Y%m%d/day.stat", folder / "20230108/day.stat", "", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LUMO_timeset(LUMO_epoch2time(day1));
    ASSERT_EQ(LUMO_rtkopenstat((folder / c.name).c_str(), 1), 1);
    LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS);
    Engine e(opt);
    for (int k = 0; k < 3; ++k) {
      if (k == 1) LUMO_timeset(LUMO_epoch2time(day2));
      std::vector<LUMO_OBS_DATA_S> obs = data.epochs()[static_cast<size_t>(k)];
      ASSERT_EQ(LUMO_rtkpos(&e.rtk, obs.data(), static_cast<int>(obs.size()), &data.nav()), 1);
    }
    LUMO_rtkclosestat();
    LUMO_timereset();
    EXPECT_EQ(count_prefix(lines_of(read_file(c.first)), "$POS,"), c.first_epochs);
    if (!c.second.empty()) {
      EXPECT_EQ(count_prefix(lines_of(read_file(c.second)), "$POS,"), c.second_epochs);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "20230109"));
}

// PPP static epochs at level 2: the PPP lines and one "$SAT" line per valid satellite and filter frequency.
TEST(SolutionStatus, PppEpochsAtLevelTwo) {
  const sim_static::Epochs data(sim_static::kKlobucharSaastamoinen);
  const TempFolder folder;
  const std::string path = folder / "ppp.stat";
  ASSERT_EQ(LUMO_rtkopenstat(path.c_str(), 2), 1);
  LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS, LUMO_IONOOPT_IFLC, LUMO_TROPOPT_EST);
  opt.mode = LUMO_PMODE_PPP_STATIC;
  Engine e(opt);
  int valid = 0;
  for (int k = 0; k < 2; ++k) {
    std::vector<LUMO_OBS_DATA_S> obs = data.epochs()[static_cast<size_t>(k)];
    ASSERT_EQ(LUMO_rtkpos(&e.rtk, obs.data(), static_cast<int>(obs.size()), &data.nav()), 1);
    ASSERT_EQ(e.rtk.sol.status, LUMO_SOLQ_PPP);
    for (const LUMO_SSAT_S& s : e.rtk.ssat) valid += s.valid;
  }
  LUMO_rtkclosestat();
  const std::vector<std::string> lines = lines_of(read_file(path));
  EXPECT_EQ(count_prefix(lines, "$POS,"), 2);
  EXPECT_EQ(count_prefix(lines, "$CLK,"), 2);
  EXPECT_EQ(count_prefix(lines, "$TROP,"), 2);
  EXPECT_EQ(count_prefix(lines, "$VELACC,"), 0);
  EXPECT_EQ(count_prefix(lines, "$SAT,"), valid);  // iono-free: one filter frequency
  EXPECT_EQ(static_cast<int>(lines.size()), 6 + valid);
}

// Values that are not finite, from absurd observations or from a single solution that diverged, reach neither the
// satellite status nor the status file: they are kept and written as 0. A NaN position gives no directions
// either (it used to leave every satellite at azimuth 0, elevation 90 degrees). PPP kinematic with dynamics
// over the third epoch, spoiled; where it keeps a solution, that epoch's "$SAT" lines are written, and where it
// has none it is refused.
struct NotFinite {
  const char* name;
  int systems;
  void (*spoil)(LUMO_RTK_S& rtk, std::vector<LUMO_OBS_DATA_S>& obs);
  bool solved;
};

const NotFinite kNotFinite[] = {
    {"a pseudorange of DBL_MAX", LUMO_SYS_GPS,
     [](LUMO_RTK_S&, std::vector<LUMO_OBS_DATA_S>& obs) { obs[3].P[0] = DBL_MAX; }, true},
    {"phases of +-1e300", LUMO_SYS_GPS, [](LUMO_RTK_S&, std::vector<LUMO_OBS_DATA_S>& obs) {
       obs[3].L[0] = 1e300;
       obs[4].L[1] = -1e300;
     }, true},
    // Some directions from 4.45e14 m away came out NaN.
    {"a single solution diverged to 4.45e14 m", relative_test::kGnss,
     [](LUMO_RTK_S& rtk, std::vector<LUMO_OBS_DATA_S>&) { rtk.sol.pos_vel[0] = 4.45e14; }, false},
};

class SolutionStatusNotFinite : public ::testing::TestWithParam<NotFinite> {};

TEST_P(SolutionStatusNotFinite, StoredAndWrittenAsZero) {
  const NotFinite& c = GetParam();
  const sim_static::Epochs data(sim_static::kKlobucharSaastamoinen);
  const TempFolder folder;
  const std::string path = folder / "ppp.stat";
  ASSERT_EQ(LUMO_rtkopenstat(path.c_str(), 2), 1);
  LUMO_PRCOPT_S opt = sim_static::options(c.systems, LUMO_IONOOPT_IFLC, LUMO_TROPOPT_EST);
  opt.mode = LUMO_PMODE_PPP_KINEMA;
  opt.dynamics = 1;
  Engine e(opt);
  constexpr int kSpoiled = 2;
  LUMO_TIME_S spoiled_time{};
  for (int k = 0; k <= kSpoiled; ++k) {
    std::vector<LUMO_OBS_DATA_S> obs = data.epochs()[static_cast<size_t>(k)];
    if (k == kSpoiled) c.spoil(e.rtk, obs);
    // An epoch without a single solution that the motion does not reach (300 s on) is refused.
    ASSERT_EQ(LUMO_rtkpos(&e.rtk, obs.data(), static_cast<int>(obs.size()), &data.nav()),
              k < kSpoiled || c.solved ? 1 : 0);
    spoiled_time = c.solved ? e.rtk.sol.time : obs[0].time;
  }
  EXPECT_EQ(e.rtk.sol.status, c.solved ? LUMO_SOLQ_PPP : LUMO_SOLQ_NONE);
  for (int sat = 1; sat <= LUMO_MAXSAT; ++sat) {
    const LUMO_SSAT_S& s = e.rtk.ssat[sat - 1];
    const std::vector<double> values = {s.az_el[0], s.az_el[1], s.res_code[0], s.res_code[1], s.res_code[2],
                                        s.res_phase[0], s.res_phase[1], s.res_phase[2]};
    for (double v : values) EXPECT_TRUE(std::isfinite(v)) << "satellite " << sat;
    EXPECT_FALSE(s.az_el[0] == 0.0 && s.az_el[1] == 3.141592653589793 / 2.0) << "satellite " << sat;
  }
  LUMO_rtkclosestat();
  const std::string text = read_file(path);
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  int week = 0;
  const double tow = LUMO_time2gpst(spoiled_time, &week);
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "$SAT,%d,%.3f,", week, tow);
  EXPECT_EQ(count_prefix(lines_of(text), prefix) > 0, c.solved) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, SolutionStatusNotFinite, ::testing::ValuesIn(kNotFinite),
                         relative_test::case_name<NotFinite>);

// The kinematic short baseline through the file at levels 1 and 2: the state lines of both epochs (the first
// "$POS" line carries the float and fixed states of the first epoch) and, at level 2, one "$SAT" line per valid
// satellite and frequency, numbered 1 and 2.
class RelativeStatusFile : public relative_test::DerivedSky {};

TEST_F(RelativeStatusFile, KinematicShortBaselineAtBothLevels) {
  const TempFolder folder;
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    const std::string path = folder / ("kinematic" + std::to_string(level) + ".stat");
    ASSERT_EQ(LUMO_rtkopenstat(path.c_str(), level), 1);
    relative_test::Engine e(options(LUMO_PMODE_KINEMA, relative_test::kGnss, short_base()));
    const int nf = e->opt.freq_count;
    int sat_lines = 0;
    char first_pos[LUMO_STATLINE_MAX] = "";
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(e.pos(short_baseline()[static_cast<size_t>(k)].both(), nav()), 1);
      ASSERT_NE(e->sol.status, LUMO_SOLQ_NONE);
      for (const LUMO_SSAT_S& s : e->ssat) sat_lines += s.valid * nf;
      if (k == 0) {
        int week = 0;
        const double tow = LUMO_time2gpst(e->sol.time, &week);
        auto fixed = [&](int i) { return i < e->real_state_count ? e->xa[i] : 0.0; };
        std::snprintf(first_pos, sizeof first_pos, "$POS,%d,%.3f,%d,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f", week, tow,
                      e->sol.status, e->x[0], e->x[1], e->x[2], fixed(0), fixed(1), fixed(2));
      }
    }
    LUMO_rtkclosestat();
    const std::vector<std::string> lines = lines_of(read_file(path));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], first_pos);
    EXPECT_EQ(count_prefix(lines, "$POS,"), 2);
    EXPECT_EQ(count_prefix(lines, "$VELACC,"), 2);
    EXPECT_EQ(count_prefix(lines, "$CLK,"), 2);
    EXPECT_EQ(count_prefix(lines, "$SAT,"), level == 2 ? sat_lines : 0);
    EXPECT_EQ(static_cast<int>(lines.size()), 6 + (level == 2 ? sat_lines : 0));
    int by_frequency[2] = {};
    for (const std::string& l : lines) {
      char id[8];
      int week = 0, frequency = 0;
      double tow = 0.0;
      if (std::sscanf(l.c_str(), "$SAT,%d,%lf,%7[^,],%d,", &week, &tow, id, &frequency) == 4) {
        ASSERT_TRUE(frequency == 1 || frequency == 2) << l;
        ++by_frequency[frequency - 1];
      }
    }
    EXPECT_EQ(by_frequency[0], by_frequency[1]);
  }
}

}  // namespace

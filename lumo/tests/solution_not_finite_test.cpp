// Solutions that no writer may print as they are: a position that is not finite, or so far out that no finite
// latitude, longitude and height follow, goes through every writer as a solution without status would; any other
// number a writer would print that is not finite makes that writer's record unavailable, and only that writer's.
// No text holds "nan" or "inf".
#include "lumo_rtk.h"
#include "solution_text_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace solution_not_finite_test {

using namespace solution_text;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

::testing::AssertionResult finite_text(const std::string& text) {
  if (text.find("nan") == std::string::npos && text.find("inf") == std::string::npos) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << text;
}

// A fixed solution moving north-east, with covariances, age and ratio; slower than the RMC writers take a course
// from, so that they keep the course they remember for the process.
const Local kMoving = {35.5, 139.75, 50.0, LUMO_SOLQ_FIX, 12, 1.5f, 5.3f,
                       {0.0004, 0.0009, 0.0025, 0.0001, -0.0004, 0.0001}, {0.5, 0.25, 0.1},
                       {0.0001, 0.0004, 0.0009, 0.0001, 0.0001, -0.0001}};

std::string text_of(int (*writer)(char*, const LUMO_SOL_S*), const LUMO_SOL_S& sol) {
  char buff[LUMO_NMEA_MAXLEN];
  return std::string(buff, static_cast<size_t>(writer(buff, &sol)));
}

// The writers of one solution, each giving its text.
struct Writer {
  const char* name;
  std::function<std::string(const LUMO_SOL_S&)> write;
};

LUMO_SOLOPT_S options_with(int format, int deg_format, int height) {
  LUMO_SOLOPT_S opt = options(format, 0, 1, 1);
  opt.deg_format = deg_format;
  opt.height = height;
  return opt;
}

std::vector<Writer> writers() {
  static const double kBase[3] = {-3957000.0, 3310000.0, 3737000.0};
  std::vector<Writer> w;
  const struct {
    const char* name;
    LUMO_SOLOPT_S opt;
  } lines[] = {{"degrees", options_with(0, 0, 0)},
               {"d/m/s, geodetic height", options_with(0, 1, 1)},
               {"ECEF", options_with(1, 0, 0)},
               {"baseline", options_with(2, 0, 0)},
               {"NMEA", options_with(3, 0, 0)}};
  for (const auto& l : lines) {
    const LUMO_SOLOPT_S opt = l.opt;
    w.push_back({l.name, [opt](const LUMO_SOL_S& sol) { return line_of(sol, opt, kBase); }});
  }
  w.push_back({"GGA", [](const LUMO_SOL_S& sol) { return text_of(LUMO_outnmea_gga, sol); }});
  w.push_back({"GGA ex", [](const LUMO_SOL_S& sol) { return text_of(LUMO_outnmea_gga_ex, sol); }});
  w.push_back({"RMC", [](const LUMO_SOL_S& sol) { return text_of(LUMO_outnmea_rmc, sol); }});
  w.push_back({"RMC ex", [](const LUMO_SOL_S& sol) { return text_of(LUMO_outnmea_rmc_ex, sol); }});
  w.push_back({"GSA", [](const LUMO_SOL_S& sol) {
                 std::vector<LUMO_SSAT_S> ssat(LUMO_MAXSAT);
                 for (int prn : {5, 12, 25}) ssat[LUMO_satno(LUMO_SYS_GPS, prn) - 1].valid = 1;
                 std::vector<char> text(LUMO_NMEA_GSA_MAX);
                 return std::string(text.data(), static_cast<size_t>(LUMO_outnmea_gsa(text.data(), &sol, ssat.data())));
               }});
  return w;
}

LUMO_SOL_S without_status(LUMO_SOL_S sol) {
  sol.status = LUMO_SOLQ_NONE;
  return sol;
}

// Every writer's text of sol holds only finite numbers, and is the text of the solution without status for the
// writers named unavailable (all of them when `all` is set), another text for the rest.
void expect_writers(const LUMO_SOL_S& sol, const std::vector<std::string>& unavailable, bool all = false) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    const std::string text = w.write(sol);
    EXPECT_TRUE(finite_text(text));
    if (all || std::find(unavailable.begin(), unavailable.end(), std::string(w.name)) != unavailable.end()) {
      EXPECT_EQ(text, w.write(without_status(sol)));
    } else {
      EXPECT_NE(text, w.write(without_status(sol)));
    }
  }
}

struct Position {
  const char* name;
  double x, y, z;
};

const Position kPositions[] = {
    {"NaN", kNan, kNan, kNan},
    {"+inf", kInf, kInf, kInf},
    {"-inf", -kInf, -kInf, -kInf},
    {"1e200", 1e200, 1e200, 1e200},
    {"DBL_MAX", DBL_MAX, DBL_MAX, DBL_MAX},
    {"z NaN only", -3957199.1, 3310199.5, kNan},
    {"x -1e200 only", -1e200, 3310199.5, 3737711.9},
    {"1e154 each: the height overflows", 1e154, 1e154, 1e154},
};

TEST(SolutionNotFinite, PositionsWithoutAGeodeticPositionAreWrittenAsNoSolution) {
  for (const Position& p : kPositions) {
    SCOPED_TRACE(p.name);
    LUMO_SOL_S sol = solution_of(kMoving);
    sol.pos_vel[0] = p.x;
    sol.pos_vel[1] = p.y;
    sol.pos_vel[2] = p.z;
    expect_writers(sol, {}, true);
  }
}

// Far out, yet with a finite height: written, in digits.
TEST(SolutionNotFinite, AFarPositionWithAFiniteHeightIsWritten) {
  LUMO_SOL_S sol = solution_of(kMoving);
  for (int i = 0; i < 3; ++i) sol.pos_vel[i] = 1e150;
  expect_writers(sol, {});
}

// Numbers besides the position: only the writers that would print one not finite write their record as without
// a solution; the others write it as usual.
TEST(SolutionNotFinite, OtherNumbersSpoilOnlyTheWritersThatPrintThem) {
  struct Case {
    const char* name;
    void (*spoil)(LUMO_SOL_S& sol);
    std::vector<std::string> unavailable;  // the writers that write no solution
  };
  const std::vector<std::string> lines = {"degrees", "d/m/s, geodetic height", "ECEF", "baseline"};
  auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"time NaN", [](LUMO_SOL_S& s) { s.time.sec = kNan; },
       plus(lines, {"NMEA", "GGA", "GGA ex", "RMC", "RMC ex", "GSA"})},
      {"age NaN", [](LUMO_SOL_S& s) { s.age = std::numeric_limits<float>::quiet_NaN(); },
       plus(lines, {"NMEA", "GGA", "GGA ex"})},
      {"ratio +inf", [](LUMO_SOL_S& s) { s.ratio = std::numeric_limits<float>::infinity(); }, lines},
      {"x variance +inf", [](LUMO_SOL_S& s) { s.pos_cov[0] = std::numeric_limits<float>::infinity(); }, lines},
      // Finite, but beyond a double once turned east/north/up (the local lines) or into a speed (RMC); the
      // ECEF line prints it as it is.
      {"velocity DBL_MAX", [](LUMO_SOL_S& s) { s.pos_vel[3] = s.pos_vel[4] = s.pos_vel[5] = DBL_MAX; },
       {"degrees", "d/m/s, geodetic height", "NMEA", "RMC", "RMC ex"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LUMO_SOL_S sol = solution_of(kMoving);
    c.spoil(sol);
    expect_writers(sol, c.unavailable);
  }
}

// An engine initialised for a mode, with a solution of that mode at a position and its states there.
class Engine {
 public:
  explicit Engine(int mode) {
    LUMO_PRCOPT_S opt = LUMO_prcopt_default;
    opt.mode = mode;
    opt.dynamics = 1;
    LUMO_rtkinit(&rtk_, &opt);
    const LUMO_SOL_S sol = solution_of(kMoving);
    rtk_.sol = sol;
    rtk_.sol.status = mode == LUMO_PMODE_SINGLE ? LUMO_SOLQ_SINGLE : mode >= LUMO_PMODE_PPP_KINEMA ? LUMO_SOLQ_PPP
                                                                                                 : LUMO_SOLQ_FLOAT;
    for (int i = 0; i < 3; ++i) {
      rtk_.x[i] = rtk_.xa[i] = sol.pos_vel[i];
      rtk_.P[i + i * rtk_.state_count] = 0.01;
    }
  }
  ~Engine() { LUMO_rtkfree(&rtk_); }
  LUMO_RTK_S& rtk() { return rtk_; }
  std::string status_text() {
    std::vector<char> buffer(LUMO_STATTEXT_SIZE);
    const int n = LUMO_rtkoutstat(&rtk_, buffer.data());
    EXPECT_EQ(static_cast<size_t>(n), std::string(buffer.data()).size());
    return buffer.data();
  }

 private:
  LUMO_RTK_S rtk_{};
};

// The status lines of an epoch without a position to write, or with a number its lines would print that is not
// finite: none at all, as for an epoch without a solution (not the lines up to that number).
TEST(SolutionNotFinite, StatusLinesOfSuchAnEpochAreNotWritten) {
  struct Case {
    const char* name;
    int mode;
    void (*spoil)(LUMO_RTK_S& rtk);
  };
  const Case cases[] = {
      {"single, position NaN", LUMO_PMODE_SINGLE, [](LUMO_RTK_S& r) { r.sol.pos_vel[0] = kNan; }},
      {"single, position 1e200", LUMO_PMODE_SINGLE, [](LUMO_RTK_S& r) { r.sol.pos_vel[2] = 1e200; }},
      {"single, time NaN", LUMO_PMODE_SINGLE, [](LUMO_RTK_S& r) { r.sol.time.sec = kNan; }},
      {"single, clock 1e300 s", LUMO_PMODE_SINGLE, [](LUMO_RTK_S& r) { r.sol.clock_bias[2] = 1e300; }},
      {"kinematic, position -inf", LUMO_PMODE_KINEMA, [](LUMO_RTK_S& r) { r.sol.pos_vel[1] = -kInf; }},
      {"kinematic, position state NaN", LUMO_PMODE_KINEMA, [](LUMO_RTK_S& r) { r.x[0] = kNan; }},
      {"kinematic, fixed state +inf", LUMO_PMODE_KINEMA, [](LUMO_RTK_S& r) { r.xa[1] = kInf; }},
      {"kinematic, velocity state DBL_MAX", LUMO_PMODE_KINEMA,
       [](LUMO_RTK_S& r) { r.x[3] = r.x[4] = r.x[5] = DBL_MAX; }},
      {"PPP, position DBL_MAX", LUMO_PMODE_PPP_STATIC, [](LUMO_RTK_S& r) { r.sol.pos_vel[0] = DBL_MAX; }},
      {"PPP, variance +inf", LUMO_PMODE_PPP_STATIC, [](LUMO_RTK_S& r) { r.P[0] = kInf; }},
      {"PPP, clock state 1e308 m", LUMO_PMODE_PPP_STATIC, [](LUMO_RTK_S& r) { r.x[9] = 1e308; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e(c.mode);
    const std::string lines = e.status_text();
    EXPECT_NE(lines.find("$POS,"), std::string::npos) << lines;
    EXPECT_TRUE(finite_text(lines));
    c.spoil(e.rtk());
    EXPECT_EQ(e.status_text(), "");
    if (c.mode >= LUMO_PMODE_PPP_KINEMA) {
      std::vector<char> buffer(LUMO_STATTEXT_SIZE, 'x');
      EXPECT_EQ(LUMO_pppoutstat(&e.rtk(), buffer.data()), 0);
      EXPECT_EQ(buffer[0], '\0');
    }
  }
}

}  // namespace solution_not_finite_test

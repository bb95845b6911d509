// Where code residuals place a receiver: generated skies whose residuals a known shift and one offset per group
// explain exactly, spoiled on one to four satellites or codes (rows, and seeded random skies; the seed is printed).
// With a satellite to spare after they are left out, the bad ones move the point nowhere and exactly they are left
// out; with fewer, one bad code of a satellite whose other code is sound is left out, a bad satellite the rest
// cannot tell apart leaves no point, and with no satellite to spare the point is found but not checked. More bad
// satellites than are ever left out leave no point. Codes less certain than the point must be take no part, and a
// geometry that cannot fix the position gives no point.
#include "code_point.hpp"

#include "lumo_rtk.h"
#include "reference_values.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace code_point_test {

using lumo::engine::CodePoint;
using lumo::engine::CodeResidual;
using reference::kDeg;

constexpr double kLargestVariance = 30.0 * 30.0;  // m^2, a relative position's start
constexpr double kVariance = 1.0;                  // m^2 of each generated code
constexpr double kWeak = 1e6;                      // m^2: a code far less certain than the point may be
constexpr double kBad = 35.0;                      // m on a spoiled code
constexpr double kExact = 1e-6;                    // m
const double kShift[3] = {12.0, -250.0, 40.0};     // m from the state to the truth
const double kState[3] = {4156857.0, 673209.0, 4774767.0};
const double kOffsets[] = {7.5, -3.0, 120.0, 0.25};  // m per group

struct Satellite {
  int prn;
  double azimuth, elevation;  // degrees
};

// Spread over the sky.
const Satellite kGps[] = {{5, 20, 70},  {13, 110, 35}, {15, 200, 50}, {20, 290, 25},
                          {30, 60, 15}, {14, 250, 80}, {7, 330, 55},  {9, 160, 12}};
const Satellite kGalileo[] = {{2, 150, 60}, {8, 330, 40}, {21, 80, 20}, {30, 210, 30}};

// The residuals of the first `gps` and `galileo` satellites of the sky at the state, `codes` each (group: system
// and code), explained by a shift (kShift) and the offsets of the groups (kOffsets).
std::vector<CodeResidual> sky(int gps, int galileo, int codes, const double* shift = kShift,
                              const double* offsets = kOffsets) {
  std::vector<CodeResidual> residuals;
  auto add = [&](int system, const Satellite& s) {
    const double az = s.azimuth * kDeg, el = s.elevation * kDeg;
    const double e[3] = {std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el)};
    for (int code = 0; code < codes; ++code) {
      const int group = (system == LUMO_SYS_GPS ? 0 : 2) + code;
      CodeResidual c{offsets[group], {e[0], e[1], e[2]}, kVariance, LUMO_satno(system, s.prn), group};
      for (int k = 0; k < 3; ++k) c.value -= e[k] * shift[k];
      residuals.push_back(c);
    }
  };
  for (int i = 0; i < gps; ++i) add(LUMO_SYS_GPS, kGps[i]);
  for (int i = 0; i < galileo; ++i) add(LUMO_SYS_GAL, kGalileo[i]);
  return residuals;
}

enum class Found { kChecked, kUnchecked, kNone };

struct Case {
  const char* name;
  int gps, galileo, codes;
  void (*spoil)(std::vector<CodeResidual>& residuals);  // or null
  Found found;
};

void first_code_bad(std::vector<CodeResidual>& r) { r[2].value += kBad; }
void satellite_bad(std::vector<CodeResidual>& r) {
  for (CodeResidual& c : r) {
    if (c.sat == r[4].sat) c.value += kBad;
  }
}
void last_satellite_bad(std::vector<CodeResidual>& r) { r.back().value -= kBad; }
void two_satellites_bad(std::vector<CodeResidual>& r) {
  for (CodeResidual& c : r) {
    if (c.sat == r[4].sat) c.value += kBad;
    if (c.sat == r[10].sat) c.value -= 10.0 * kBad;
  }
}
void three_codes_bad(std::vector<CodeResidual>& r) {
  r[0].value += kBad;
  r[7].value -= 2.0 * kBad;
  r[13].value += 14.0 * kBad;
}
void two_of_eight_bad(std::vector<CodeResidual>& r) {
  r[1].value += 10.0 * kBad;
  r[6].value -= kBad;
}
void three_of_eight_bad(std::vector<CodeResidual>& r) {
  two_of_eight_bad(r);
  r[3].value += 3.0 * kBad;
}
void four_satellites_bad(std::vector<CodeResidual>& r) {
  for (CodeResidual& c : r) {
    if (c.sat == r[0].sat || c.sat == r[4].sat || c.sat == r[8].sat || c.sat == r[12].sat) c.value += kBad;
  }
}
void galileo_weak_and_bad(std::vector<CodeResidual>& r) {
  for (CodeResidual& c : r) {
    if (LUMO_satsys(c.sat, nullptr) != LUMO_SYS_GAL) continue;
    c.variance = kWeak;
    c.value += c.sat * kBad;
  }
}
void galileo_weak_and_gps_bad(std::vector<CodeResidual>& r) {
  for (CodeResidual& c : r) {
    if (LUMO_satsys(c.sat, nullptr) == LUMO_SYS_GAL) c.variance = kWeak;
  }
  r[4].value -= kBad;
}
void one_direction(std::vector<CodeResidual>& r) {
  for (CodeResidual& c : r) {
    c.dv_dx[0] = c.dv_dx[1] = 0.0;
    c.dv_dx[2] = 1.0;
  }
}

const Case kCases[] = {
    {"eight GPS and four Galileo satellites, two codes each", 8, 4, 2, nullptr, Found::kChecked},
    {"twelve satellites, one bad code", 8, 4, 2, first_code_bad, Found::kChecked},
    {"twelve satellites, one bad satellite", 8, 4, 2, satellite_bad, Found::kChecked},
    {"eight GPS satellites, one code each, one bad", 8, 0, 1, last_satellite_bad, Found::kChecked},
    {"twelve satellites, two bad satellites", 8, 4, 2, two_satellites_bad, Found::kChecked},
    {"twelve satellites, three bad codes", 8, 4, 2, three_codes_bad, Found::kChecked},
    {"eight GPS satellites, one code each, two bad", 8, 0, 1, two_of_eight_bad, Found::kChecked},
    {"eight GPS satellites, one code each, three bad: too few to spare", 8, 0, 1, three_of_eight_bad, Found::kNone},
    {"twelve satellites, four bad satellites", 8, 4, 2, four_satellites_bad, Found::kNone},
    {"six GPS satellites, one code each, one bad that some five fit", 6, 0, 1, last_satellite_bad, Found::kNone},
    {"five GPS satellites, two codes each, one bad code", 5, 0, 2, first_code_bad, Found::kChecked},
    {"five GPS satellites, one code each, one bad", 5, 0, 1, last_satellite_bad, Found::kNone},
    {"five GPS satellites, two codes each, one bad satellite", 5, 0, 2, satellite_bad, Found::kNone},
    {"four GPS satellites, two codes each", 4, 0, 2, nullptr, Found::kUnchecked},
    {"four GPS satellites, one code each", 4, 0, 1, nullptr, Found::kUnchecked},
    {"eight GPS satellites and four weak bad Galileo ones", 8, 4, 1, galileo_weak_and_bad, Found::kChecked},
    {"five GPS satellites, one bad, and four weak Galileo ones", 5, 4, 1, galileo_weak_and_gps_bad, Found::kNone},
    {"three GPS satellites, two codes each", 3, 0, 2, nullptr, Found::kNone},
    {"every satellite seen in one direction", 8, 4, 2, one_direction, Found::kNone},
};

class CodePointCases : public ::testing::TestWithParam<Case> {};

using Codes = std::set<std::pair<int, int>>;  // by satellite and group

// The codes taking part in the fit whose value spoiling changed.
Codes spoiled_codes(const std::vector<CodeResidual>& sound, const std::vector<CodeResidual>& spoiled) {
  Codes codes;
  for (size_t i = 0; i < sound.size(); ++i) {
    if (spoiled[i].value != sound[i].value && spoiled[i].variance <= kLargestVariance) {
      codes.emplace(sound[i].sat, sound[i].group);
    }
  }
  return codes;
}

void expect_shift(const CodePoint& point, const double* shift) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(point.position[k], kState[k] + shift[k], kExact) << "axis " << k;
}

TEST_P(CodePointCases, PlaceTheReceiverWhereTheSoundCodesDo) {
  const Case& c = GetParam();
  std::vector<CodeResidual> residuals = sky(c.gps, c.galileo, c.codes);
  if (c.spoil) c.spoil(residuals);
  const CodePoint point = lumo::engine::fit_code_point(residuals, kState, nullptr, kLargestVariance);
  ASSERT_EQ(point.found, c.found != Found::kNone);
  if (!point.found) return;
  EXPECT_EQ(point.checked, c.found == Found::kChecked);
  expect_shift(point, kShift);
  if (point.checked) {
    const Codes bad = spoiled_codes(sky(c.gps, c.galileo, c.codes), residuals);
    EXPECT_EQ(Codes(point.left_out.begin(), point.left_out.end()), bad);
    for (const auto& [sat, group] : bad) EXPECT_TRUE(point.leaves_out(sat, group)) << "satellite " << sat;
  }
  ASSERT_GE(point.offsets.size(), 1u);
  EXPECT_NEAR(point.offsets[0], kOffsets[0], kExact);
  // Every sound residual that took part is nothing at the point, its group's offset taken off.
  for (const CodeResidual& r : sky(c.gps, c.galileo, c.codes)) {
    const bool weak = std::any_of(residuals.begin(), residuals.end(),
                                  [&](const CodeResidual& s) { return s.sat == r.sat && s.variance == kWeak; });
    if (weak) continue;
    EXPECT_NEAR(point.residual_at(r.value, r.dv_dx, kState, r.group), 0.0, kExact) << "satellite " << r.sat;
  }
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Skies, CodePointCases, ::testing::ValuesIn(kCases), case_name);

// A difference of codes between receivers or satellites (group -1) has no offset to take off.
TEST(CodePoint, DifferencesKeepTheirOffset) {
  const std::vector<CodeResidual> residuals = sky(8, 4, 1);
  const CodePoint point = lumo::engine::fit_code_point(residuals, kState, nullptr, kLargestVariance);
  ASSERT_TRUE(point.found);
  const CodeResidual& r = residuals[0];
  EXPECT_NEAR(point.residual_at(r.value, r.dv_dx, kState, -1), kOffsets[r.group], kExact);
}

// Where no fit places the receiver, a residual is judged at the state with its group's median taken off: a receiver
// clock the state has 200 m wrong (a single solution's, thrown by a bad code) condemns no sound code, and the bad
// one stands out by what it is off.
TEST(CodePoint, AtTheStateAGroupsMedianTakesOffItsClock) {
  const double none[3] = {}, clock[] = {200.0, 0.0, 0.0, 0.0};
  std::vector<CodeResidual> residuals = sky(5, 0, 1, none, clock);
  last_satellite_bad(residuals);
  const CodePoint point = lumo::engine::fit_code_point(residuals, kState, nullptr, kLargestVariance);
  ASSERT_TRUE(point.located);
  ASSERT_FALSE(point.found);
  for (size_t i = 0; i < residuals.size(); ++i) {
    const CodeResidual& r = residuals[i];
    const double expected = i + 1 == residuals.size() ? -kBad : 0.0;
    EXPECT_NEAR(point.residual_at(r.value, r.dv_dx, kState, r.group), expected, kExact) << "satellite " << r.sat;
  }
}

// Where no point is checked, a prediction that judges the codes leaves out the furthest code of each satellite lying
// apart about it, or, where it cannot tell which of that satellite's codes is bad, all of them.
TEST(CodePoint, LeavesOutTheFurthestCodeOrTheWholeSatellite) {
  constexpr double kNoise = 4.0;  // standard deviations
  const double none[3] = {};
  std::vector<CodeResidual> residuals = sky(4, 0, 2, none);  // four satellites of two codes: none to spare
  CodeResidual& bad = residuals[2];                          // the second satellite's first code
  bad.value += kBad;
  for (const bool whole : {false, true}) {
    CodePoint point = lumo::engine::fit_code_point(residuals, kState, nullptr, kLargestVariance);
    ASSERT_FALSE(point.checked);
    point.leave_out_further(kNoise, whole);
    const Codes expected = whole ? Codes{{bad.sat, 0}, {bad.sat, 1}} : Codes{{bad.sat, bad.group}};
    EXPECT_EQ(Codes(point.misfit.begin(), point.misfit.end()), expected) << (whole ? "whole" : "furthest");
  }
}

// Seeded random skies, noise-free: up to three codes spoiled by 20 to 500 m either way. Where satellites enough are
// to spare and each spoiled code's group has enough sound ones to tell it, a checked point is the true one and
// leaves out exactly the spoiled codes, whichever the search left out first; a sky without a spoiled code is placed.
TEST(CodePoint, RandomSkiesLeaveOutExactlyTheBadCodes) {
  constexpr unsigned kSeed = 20261217;
  constexpr int kSkies = 2000, kMostBad = 3;
  constexpr double kLeast = 20.0, kMost = 500.0;  // m
  std::printf("seed %u\n", kSeed);
  std::mt19937 random(kSeed);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  auto count = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
  constexpr int kFewestToTell = 3;  // sound codes of a group beside its spoiled ones
  constexpr int kSpareToTell = 2;   // satellites to spare for each spoiled code
  int checked = 0, exact = 0;
  for (int n = 0; n < kSkies; ++n) {
    const int gps = count(5, 10), galileo = count(0, 5), codes = count(1, 2), bad = count(0, kMostBad);
    const double shift[3] = {uniform(-300, 300), uniform(-300, 300), uniform(-300, 300)};
    std::vector<CodeResidual> sound;
    for (int s = 0; s < gps + galileo; ++s) {
      const bool is_gps = s < gps;
      const double az = uniform(0, 360) * kDeg, el = uniform(10, 85) * kDeg;
      const double e[3] = {std::sin(az) * std::cos(el), std::cos(az) * std::cos(el), std::sin(el)};
      for (int code = 0; code < codes; ++code) {
        const int group = (is_gps ? 0 : 2) + code;
        CodeResidual c{kOffsets[group], {e[0], e[1], e[2]}, kVariance,
                       LUMO_satno(is_gps ? LUMO_SYS_GPS : LUMO_SYS_GAL, is_gps ? s + 1 : s - gps + 1), group};
        for (int k = 0; k < 3; ++k) c.value -= e[k] * shift[k];
        sound.push_back(c);
      }
    }
    std::vector<CodeResidual> residuals = sound;
    for (int b = 0; b < bad; ++b) {
      residuals[static_cast<size_t>(count(0, static_cast<int>(residuals.size()) - 1))].value +=
          (count(0, 1) ? 1.0 : -1.0) * uniform(kLeast, kMost);
    }
    const CodePoint point = lumo::engine::fit_code_point(residuals, kState, nullptr, kLargestVariance);
    const std::string sky = "sky " + std::to_string(n) + ": " + std::to_string(gps) + " GPS, " +
                            std::to_string(galileo) + " Galileo, " + std::to_string(codes) + " codes, " +
                            std::to_string(bad) + " spoiled";
    const Codes spoiled = spoiled_codes(sound, residuals);
    if (spoiled.empty()) {
      ASSERT_TRUE(point.found) << sky;
    }
    if (!point.found || !point.checked) continue;
    ++checked;
    // Told only with satellites enough to spare: with few, a spoiled code weighs little on the rest's fit and a
    // smaller error of it passes the test beside them. And a spoiled code that shares its group's offset with too
    // few sound ones cannot be told from them: the offset takes it up alone, or the sound ones can as well be the
    // ones left out.
    const int spare = gps + galileo - 3 - (galileo > 0 ? 2 : 1);
    if (spare < kSpareToTell * bad + kSpareToTell) continue;
    std::map<int, int> sound_of, spoiled_of;
    for (const CodeResidual& c : sound) ++sound_of[c.group];
    for (const auto& [sat, group] : spoiled) {
      --sound_of[group];
      ++spoiled_of[group];
    }
    const bool told = std::all_of(spoiled_of.begin(), spoiled_of.end(), [&](const auto& g) {
      return sound_of[g.first] >= kFewestToTell && sound_of[g.first] > 2 * g.second;
    });
    if (!told) continue;
    ++exact;
    SCOPED_TRACE(sky);
    expect_shift(point, shift);
    EXPECT_EQ(Codes(point.left_out.begin(), point.left_out.end()), spoiled);
  }
  std::printf("%d of %d skies placed and checked, %d of them with satellites to spare and groups to tell them\n",
              checked, kSkies, exact);
  EXPECT_GT(exact, kSkies / 4);
}

}  // namespace code_point_test

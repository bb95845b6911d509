// The pseudoranges of generated skies, judged beside each other (seeded; the seed is printed). A receiver on the
// earth or up to 100 km above it, whatever its clock offset within a second, keeps every pseudorange its
// satellites give (GPS, GLONASS, Galileo, BeiDou medium and geostationary orbits, three codes each, satellite
// clocks up to a millisecond). Spoiled on up to four GPS satellites by a range no GPS satellite can give (plus the
// receiver's clock), those go and nothing else does. A receiver whose clock is further off than a second and its
// satellites' reach keeps none. A lone satellite has no others beside it: only the clock's second bounds its
// pseudorange.
#include "clock_agreement.hpp"

#include "lumo_rtk.h"
#include "reference_values.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace clock_agreement_test {

constexpr unsigned kSeed = 20261216;
constexpr int kSkies = 2000;
using reference::kLightSpeed;
using reference::kPi;
constexpr double kHighestReceiver = 100e3;      // m above the ellipsoid
constexpr double kLongestClock = 0.999;         // s, receiver clock offsets that stay within a second
constexpr double kShortestFarClock = 1.1;       // s, beyond a second and the widest system's reach
constexpr double kLongestFarClock = 2.0;        // s
constexpr double kLongestSatelliteClock = 0.999e-3;  // s
constexpr double kLargestCodeBias = 10.0;       // m between the codes of one satellite
constexpr int kCodes = 3;
constexpr int kMostSpoiled = 4;
const double kImpossibleGps[] = {-1e7, -1.0, 1.0, 1e6, 5e7};  // m, ranges no GPS satellite gives

struct Constellation {
  int system, first_prn;
  double radius;  // m from the earth's centre
  int count;      // satellites placed above the horizon
};

const Constellation kSky[] = {
    {LUMO_SYS_GPS, 1, 26560e3, 8},  {LUMO_SYS_GLO, 1, 25510e3, 4},  {LUMO_SYS_GAL, 1, 29600e3, 5},
    {LUMO_SYS_BDS, 19, 27906e3, 4}, {LUMO_SYS_BDS, 1, 42164e3, 2},
};

using Records = std::vector<LUMO_OBS_DATA_S>;

class Sky {
 public:
  explicit Sky(std::mt19937& random) : random_(random) {
    const double geodetic[3] = {uniform(-kPi / 2, kPi / 2), uniform(-kPi, kPi), uniform(0.0, kHighestReceiver)};
    LUMO_pos2ecef(geodetic, receiver_);
    for (const Constellation& c : kSky) {
      for (int k = 0; k < c.count; ++k) ranges_.push_back({LUMO_satno(c.system, c.first_prn + k), visible_range(c)});
    }
  }

  // The records of a receiver whose clock is `clock` s off, each satellite's clock within a millisecond.
  Records records(double clock) {
    Records out;
    for (const auto& [sat, range] : ranges_) {
      LUMO_OBS_DATA_S o{};
      o.sat = static_cast<uint8_t>(sat);
      o.rcv = 1;
      const double satellite_clock = uniform(-kLongestSatelliteClock, kLongestSatelliteClock);
      for (int f = 0; f < kCodes; ++f) {
        o.P[f] = range + kLightSpeed * (clock - satellite_clock) + uniform(-kLargestCodeBias, kLargestCodeBias);
      }
      out.push_back(o);
    }
    std::sort(out.begin(), out.end(), [](const LUMO_OBS_DATA_S& a, const LUMO_OBS_DATA_S& b) { return a.sat < b.sat; });
    return out;
  }

  double uniform(double from, double to) { return std::uniform_real_distribution<double>(from, to)(random_); }
  int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

 private:
  // The distance to a satellite of the orbit placed anywhere above the receiver's horizon.
  double visible_range(const Constellation& c) {
    const double up =
        std::sqrt(receiver_[0] * receiver_[0] + receiver_[1] * receiver_[1] + receiver_[2] * receiver_[2]);
    for (;;) {
      std::normal_distribution<double> axis;
      double s[3] = {axis(random_), axis(random_), axis(random_)};
      const double norm = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
      double line[3], along_up = 0.0, range = 0.0;
      for (int i = 0; i < 3; ++i) {
        s[i] *= c.radius / norm;
        line[i] = s[i] - receiver_[i];
        along_up += line[i] * receiver_[i] / up;
        range += line[i] * line[i];
      }
      if (along_up > 0.0) return std::sqrt(range);
    }
  }

  std::mt19937& random_;
  double receiver_[3];
  std::vector<std::pair<int, double>> ranges_;
};

// The pseudoranges that differ between two sets of the same records.
int changed(const Records& a, const Records& b) {
  int count = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    for (int f = 0; f < LUMO_NSLOT; ++f) count += a[i].P[f] != b[i].P[f];
  }
  return count;
}

TEST(ClockAgreement, GeneratedSkies) {
  std::printf("seed %u\n", kSeed);
  std::mt19937 random(kSeed);
  for (int n = 0; n < kSkies; ++n) {
    Sky sky(random);
    const double clock = sky.uniform(-kLongestClock, kLongestClock);
    SCOPED_TRACE("sky " + std::to_string(n) + ", clock " + std::to_string(clock) + " s");
    const Records given = sky.records(clock);
    const int count = static_cast<int>(given.size());

    Records kept = given;
    ASSERT_EQ(lumo::engine::keep_possible_pseudoranges(kept.data(), count), count);
    EXPECT_EQ(changed(kept, given), 0);

    Records spoiled = given;
    std::vector<size_t> gps;
    for (size_t i = 0; i < given.size(); ++i) {
      if (LUMO_satsys(given[i].sat, nullptr) == LUMO_SYS_GPS) gps.push_back(i);
    }
    std::shuffle(gps.begin(), gps.end(), random);
    const int bad = 1 + sky.pick(kMostSpoiled);
    const double value = kImpossibleGps[sky.pick(static_cast<int>(std::size(kImpossibleGps)))];
    for (int k = 0; k < bad; ++k) spoiled[gps[k]].P[0] = kLightSpeed * clock + value;
    Records judged = spoiled;
    ASSERT_EQ(lumo::engine::keep_possible_pseudoranges(judged.data(), count), count) << bad << " at " << value;
    for (int k = 0; k < bad; ++k) EXPECT_EQ(judged[gps[k]].P[0], 0.0) << bad << " at " << value;
    EXPECT_EQ(changed(judged, spoiled), bad) << bad << " at " << value;

    const double far = sky.uniform(kShortestFarClock, kLongestFarClock) * (sky.pick(2) ? 1 : -1);
    Records beyond = sky.records(far);
    EXPECT_EQ(lumo::engine::keep_possible_pseudoranges(beyond.data(), count), 0) << "clock " << far << " s";
  }
}

struct Lone {
  double pseudorange;  // m, of one GPS satellite, the receiver's only one
  bool kept;
};

const Lone kLone[] = {
    {2.2e7, true},    // a range with a clock near zero
    {1.0, true},      // with the clock some 70 ms behind
    {-1e7, true},     // 100 ms behind
    {5e7, true},      // 100 ms ahead
    {-2.8e8, true},   // 1 s behind, from a satellite 19,800 km away
    {-2.9e8, false},  // nearer than any GPS satellite with the clock a second behind
    {3.2e8, true},    // 1 s ahead, from a satellite 20,200 km away
    {3.3e8, false},   // farther than any with the clock a second ahead
};

TEST(ClockAgreement, LoneSatelliteBoundedByTheClockOnly) {
  for (const Lone& c : kLone) {
    LUMO_OBS_DATA_S o{};
    o.sat = static_cast<uint8_t>(LUMO_satno(LUMO_SYS_GPS, 1));
    o.P[0] = c.pseudorange;
    EXPECT_EQ(lumo::engine::keep_possible_pseudoranges(&o, 1), c.kept ? 1 : 0) << c.pseudorange;
  }
}

}  // namespace clock_agreement_test

// Test support for the relative modes on the simulated static data set: an engine that frees itself, the
// fixture with both atmosphere folders, the truth and the base derivation, and small helpers.
#pragma once

#include "lumo_rtk.h"
#include "sim_static.hpp"
#include "sim_static_base.hpp"
#include "sim_static_epochs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <random>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace relative_test {

using sim_static::Records;
using Position = std::array<double, 3>;

constexpr int kGnss = LUMO_SYS_GPS | LUMO_SYS_GAL | LUMO_SYS_BDS;
constexpr double kMillimetre = 0.001;

// An engine on the heap, initialised for the options and released with the object; pos() keeps only the messages
// of its epoch. A copy carries on from the state of the original with arrays of its own.
class Engine {
 public:
  explicit Engine(const LUMO_PRCOPT_S& opt) : rtk_(std::make_unique<LUMO_RTK_S>()) { LUMO_rtkinit(rtk_.get(), &opt); }
  Engine(const Engine& other) : rtk_(std::make_unique<LUMO_RTK_S>(*other.rtk_)) {
    const size_t nx = static_cast<size_t>(rtk_->state_count), na = static_cast<size_t>(rtk_->real_state_count);
    rtk_->x = copy(other.rtk_->x, nx);
    rtk_->P = copy(other.rtk_->P, nx * nx);
    rtk_->xa = copy(other.rtk_->xa, na);
    rtk_->Pa = copy(other.rtk_->Pa, na * na);
  }
  ~Engine() { LUMO_rtkfree(rtk_.get()); }
  Engine& operator=(const Engine&) = delete;
  LUMO_RTK_S* operator->() const { return rtk_.get(); }
  LUMO_RTK_S* get() const { return rtk_.get(); }
  int pos(const Records& obs, const LUMO_NAV_S& nav) {
    rtk_->err_len = 0;
    return LUMO_rtkpos(rtk_.get(), obs.data(), static_cast<int>(obs.size()), &nav);
  }
  std::string messages() const { return std::string(rtk_->err_buf, static_cast<size_t>(rtk_->err_len)); }

 private:
  static double* copy(const double* a, size_t n) {
    double* b = static_cast<double*>(std::malloc(sizeof(double) * (n ? n : 1)));
    if (n) std::memcpy(b, a, sizeof(double) * n);
    return b;
  }
  std::unique_ptr<LUMO_RTK_S> rtk_;
};

// The first thing wrong with the state's variances: one not finite, negative, or 0 on an initialised state; empty
// when there is none.
inline std::string variance_fault(const LUMO_RTK_S* rtk) {
  const int nx = rtk->state_count;
  for (int i = 0; i < nx; ++i) {
    const double x = rtk->x[i], var = rtk->P[i + static_cast<ptrdiff_t>(i) * nx];
    if (!std::isfinite(x) || !std::isfinite(var) || var < 0.0 || (x != 0.0 && var == 0.0)) {
      return "state " + std::to_string(i) + " x " + std::to_string(x) + " variance " + std::to_string(var);
    }
  }
  return "";
}

inline double distance(const double* a, const Position& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Whether a message that begins `text` (after its time) names the satellite among the numbers after "sat=".
inline bool names(const std::string& messages, const std::string& text, int sat) {
  for (size_t at = messages.find(text); at != std::string::npos; at = messages.find(text, at + 1)) {
    int a = 0, b = 0;
    const char* numbers = messages.c_str() + at + text.size();
    if (std::sscanf(numbers, "%d-%d", &a, &b) >= 1 && (a == sat || b == sat)) return true;
  }
  return false;
}

// Whether the messages reject a double difference of the satellite's first code, or name that code left out of the
// epoch's code point.
inline bool rejects_first_code(const std::string& messages, int sat) {
  char left_out[64];
  std::snprintf(left_out, sizeof left_out, "code outlier left out (sat=%3d P1)", sat);
  if (messages.find(left_out) != std::string::npos) return true;
  const std::string text = "outlier rejected (sat=";
  for (size_t at = messages.find(text); at != std::string::npos; at = messages.find(text, at + 1)) {
    int a = 0, b = 0, frequency = 0;
    char type = 0;
    const char* fields = messages.c_str() + at + text.size();
    if (std::sscanf(fields, "%d-%d %c%d", &a, &b, &type, &frequency) == 4 && (a == sat || b == sat) &&
        type == 'P' && frequency == 1) {
      return true;
    }
  }
  return false;
}

// Draws generated cases from a seed it prints, so that a failing case can be drawn again.
class Seeded {
 public:
  explicit Seeded(unsigned seed) : random_(seed) { std::printf("seed %u\n", seed); }
  template <typename List>
  auto pick(const List& list) {
    return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random_)];
  }
  bool coin() { return std::bernoulli_distribution(0.5)(random_); }
  int between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(random_); }
  double between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
  std::mt19937& engine() { return random_; }

 private:
  std::mt19937 random_;
};

// The records of the given systems.
inline Records only(const Records& records, int systems) {
  Records out;
  for (const LUMO_OBS_DATA_S& o : records) {
    if (LUMO_satsys(o.sat, nullptr) & systems) out.push_back(o);
  }
  return out;
}

inline Records operator+(Records a, const Records& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A case's name as a test name: letters and digits, the rest underscores.
inline std::string test_name(const char* text) {
  std::string name(text);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

constexpr Position kShortBaseline = {1500.0, 800.0, 30.0};  // base east, north, up of the truth (m)

// The rover's and the base's records of one epoch.
struct Pair {
  Records rover, base;
  Records both() const { return rover + base; }
};

// Every test gets Galileo's F/NAV selection; the data sets are read once a suite.
class DerivedSky : public ::testing::Test {
 public:
  // The base derivation of the suite's data, and the short baseline's base position: for cases of a table too.
  static sim_static::DerivedBase derive() { return sim_static::DerivedBase(nav(), truth_); }
  static Position short_base() { return derive().offset(kShortBaseline[0], kShortBaseline[1], kShortBaseline[2]); }

 protected:
  static void SetUpTestSuite() {
    data_ = std::make_unique<sim_static::Epochs>(sim_static::kNoAtmosphere);
    truth_ = sim_static::truth_ecef();
  }
  static void TearDownTestSuite() {
    data_.reset();
    modelled_.reset();
    short_baseline_.clear();
    kinematic_until_.reset();
  }

  static const LUMO_NAV_S& nav() { return data_->nav(); }
  // The no-atmosphere epochs, or those with the modelled atmosphere (read when first asked for).
  static const std::vector<Records>& epochs(bool atmosphere = false) {
    if (atmosphere && !modelled_) modelled_ = std::make_unique<sim_static::Epochs>(sim_static::kKlobucharSaastamoinen);
    return atmosphere ? modelled_->epochs() : data_->epochs();
  }
  // Every no-atmosphere epoch of the short baseline, derived once: the records of the three systems.
  static const std::vector<Pair>& short_baseline() {
    if (short_baseline_.empty()) {
      const sim_static::DerivedBase d = derive();
      for (const Records& all : epochs()) {
        const Records records = only(all, kGnss);
        short_baseline_.push_back({d.rover(records), d.base(records, short_base())});
      }
    }
    return short_baseline_;
  }

  static LUMO_PRCOPT_S options(int mode, int systems, const Position& base) {
    LUMO_PRCOPT_S opt = sim_static::options(systems);
    opt.mode = mode;
    for (int i = 0; i < 3; ++i) opt.base_pos[i] = base[i];
    return opt;
  }

  const sim_static::GalileoSelection fnav_{sim_static::GalileoSelection::kFnavOnly};
  // A kinematic engine (default options, the three systems) after the short baseline's epochs before `epoch`;
  // run once a suite for the last epoch asked.
  static const Engine& kinematic_until(int epoch) {
    if (!kinematic_until_ || kinematic_epochs_ != epoch) {
      kinematic_until_ = std::make_unique<Engine>(options(LUMO_PMODE_KINEMA, kGnss, short_base()));
      kinematic_epochs_ = epoch;
      for (int k = 0; k < epoch; ++k) kinematic_until_->pos(short_baseline()[k].both(), nav());
    }
    return *kinematic_until_;
  }

  static std::unique_ptr<sim_static::Epochs> data_, modelled_;
  static Position truth_;
  static std::vector<Pair> short_baseline_;
  static std::unique_ptr<Engine> kinematic_until_;
  static int kinematic_epochs_;
};

inline std::unique_ptr<sim_static::Epochs> DerivedSky::data_, DerivedSky::modelled_;
inline Position DerivedSky::truth_;
inline std::vector<Pair> DerivedSky::short_baseline_;
inline std::unique_ptr<Engine> DerivedSky::kinematic_until_;
inline int DerivedSky::kinematic_epochs_ = 0;

// A table's cases, one test each.
template <typename Case>
class DerivedSkyCases : public DerivedSky, public ::testing::WithParamInterface<Case> {};

template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return test_name(info.param.name);
}

}  // namespace relative_test

// Solutions of the simulated static runs (relative kinematic and PPP static) written as text files in every
// column format that reads back, each time system and both time forms, and read again: by the file reader and
// byte by byte through the stream input, each to the precision the text carries.
#include "lumo_rtk.h"
#include "relative_support.hpp"
#include "solution_text_support.hpp"
#include "temp_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace solution_round_trip_test {

using namespace solution_text;
using test_files::TempFolder;

constexpr double kTimeUnit = 1e-3;       // s, three decimals
constexpr double kPositionUnit = 1e-4;   // m, and the deviations' unit
constexpr double kVelocityUnit = 1e-5;   // m/s, and the velocity deviations' unit
constexpr double kDegreesUnit = 1e-9;
constexpr double kArcSecondsUnit = 1e-5;
constexpr double kEarthRadius = 6378137.0;

// The static runs give no motion: every solution gets a velocity and a velocity covariance of its own so that
// the velocity columns carry values.
void add_motion(std::vector<LUMO_SOL_S>& sols) {
  for (size_t i = 0; i < sols.size(); ++i) {
    const double k = static_cast<double>(i + 1);
    const double v[3] = {0.0123 * k, -0.0456 * k, 0.0078 * k};
    const float cov[6] = {1e-4f * static_cast<float>(k), 2e-4f, 3e-4f, -5e-5f, 2e-5f, 0.0f};
    for (int j = 0; j < 3; ++j) sols[i].pos_vel[3 + j] = v[j];
    for (int j = 0; j < 6; ++j) sols[i].vel_cov[j] = cov[j];
  }
}

class SolutionRoundTrip : public relative_test::DerivedSky {
 protected:
  // The kinematic short baseline's solutions, with the base as the reference position.
  static std::vector<LUMO_SOL_S> relative_solutions() {
    relative_test::Engine e(options(LUMO_PMODE_KINEMA, relative_test::kGnss, short_base()));
    std::vector<LUMO_SOL_S> sols;
    for (const relative_test::Pair& pair : short_baseline()) {
      e.pos(pair.both(), nav());
      if (e->sol.status != LUMO_SOLQ_NONE) sols.push_back(e->sol);
    }
    add_motion(sols);
    return sols;
  }

  // PPP static over the modelled-atmosphere epochs.
  static std::vector<LUMO_SOL_S> ppp_solutions() {
    const sim_static::Epochs data(sim_static::kKlobucharSaastamoinen);
    LUMO_PRCOPT_S opt = sim_static::options(LUMO_SYS_GPS, LUMO_IONOOPT_IFLC, LUMO_TROPOPT_EST);
    opt.mode = LUMO_PMODE_PPP_STATIC;
    opt.freq_count = 2;
    relative_test::Engine e(opt);
    std::vector<LUMO_SOL_S> sols;
    for (const sim_static::Records& records : data.epochs()) {
      e.pos(records, data.nav());
      if (e->sol.status != LUMO_SOLQ_NONE) sols.push_back(e->sol);
    }
    add_motion(sols);
    return sols;
  }
};

struct Layout {
  const char* name;
  int format, deg_format;
};
constexpr Layout kLayouts[] = {{"degrees", 0, 0}, {"d/m/s", 0, 1}, {"ECEF", 1, 0}, {"baseline", 2, 0}};

// Local covariance terms ee, nn, uu, en, eu, nu at pos.
std::vector<double> local_terms(const double* pos, const float* terms) {
  const double P[9] = {terms[0], terms[3], terms[5], terms[3], terms[1], terms[4], terms[5], terms[4], terms[2]};
  double Q[9];
  LUMO_covenu(pos, P, Q);
  return {Q[0], Q[4], Q[8], Q[1], Q[2], Q[5]};
}

// Variances and covariances as written (deviations, 0 for a negative variance, and signed roots of the
// covariances to `unit`) and read (squares and signed squares), with the float rounding of the stored terms.
void expect_terms(const std::vector<double>& given, const std::vector<double>& read, double unit) {
  double scale = 0.0;
  for (int i = 0; i < 3; ++i) scale = std::max(scale, std::fabs(given[i]));
  for (size_t i = 0; i < given.size(); ++i) {
    const double written = i < 3 ? std::max(given[i], 0.0) : given[i];
    const double root = std::sqrt(std::fabs(written));
    EXPECT_NEAR(read[i], written, root * unit + unit * unit + 1e-6 * scale) << "term " << i;
  }
}

std::vector<double> terms_of(const float* t) { return {t[0], t[1], t[2], t[3], t[4], t[5]}; }

void expect_read_back(const LUMO_SOL_S& w, const LUMO_SOL_S& r, const Layout& layout, const double* rb) {
  EXPECT_NEAR(LUMO_timediff(r.time, w.time), 0.0, kTimeUnit / 2 + 1e-9);
  EXPECT_EQ(r.status, w.status);
  EXPECT_EQ(r.sat_count, w.sat_count);
  EXPECT_NEAR(r.age, w.age, 0.005 + 1e-6);
  EXPECT_NEAR(r.ratio, w.ratio, 0.05 + 1e-5);
  if (layout.format == 2) {
    EXPECT_EQ(r.type, 1);
    double ref[3], d[3], enu[3];
    LUMO_ecef2pos(rb, ref);
    for (int i = 0; i < 3; ++i) d[i] = w.pos_vel[i] - rb[i];
    LUMO_ecef2enu(ref, d, enu);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.pos_vel[i], enu[i], kPositionUnit / 2 + 1e-9);
    const std::vector<double> q = local_terms(ref, w.pos_cov);
    expect_terms({q[0], q[1], q[2], q[3], q[5], q[4]}, terms_of(r.pos_cov), kPositionUnit);
    return;
  }
  EXPECT_EQ(r.type, 0);
  if (layout.format == 1) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.pos_vel[i], w.pos_vel[i], kPositionUnit / 2 + 1e-9);
    for (int i = 3; i < 6; ++i) EXPECT_NEAR(r.pos_vel[i], w.pos_vel[i], kVelocityUnit / 2 + 1e-12);
    expect_terms(terms_of(w.pos_cov), terms_of(r.pos_cov), kPositionUnit);
    expect_terms(terms_of(w.vel_cov), terms_of(r.vel_cov), kVelocityUnit);
    return;
  }
  double pw[3], pr[3];
  LUMO_ecef2pos(w.pos_vel, pw);
  LUMO_ecef2pos(r.pos_vel, pr);
  const double angle = layout.deg_format ? kArcSecondsUnit / 3600.0 : kDegreesUnit;
  EXPECT_NEAR(pr[0], pw[0], (angle / 2) * reference::kDeg + 1e-6 / kEarthRadius);
  EXPECT_NEAR(pr[1], pw[1], (angle / 2) * reference::kDeg + 1e-6 / kEarthRadius);
  EXPECT_NEAR(pr[2], pw[2], kPositionUnit / 2 + 1e-6);
  expect_terms(local_terms(pw, w.pos_cov), local_terms(pw, r.pos_cov), kPositionUnit);
  double vw[3], vr[3];
  LUMO_ecef2enu(pw, w.pos_vel + 3, vw);
  LUMO_ecef2enu(pw, r.pos_vel + 3, vr);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(vr[i], vw[i], kVelocityUnit / 2 + 1e-9);
  expect_terms(local_terms(pw, w.vel_cov), local_terms(pw, r.vel_cov), kVelocityUnit);
}

// The reference position as a comment line in the writer's degrees.
std::string reference_comment(const double* rb) {
  double pos[3];
  LUMO_ecef2pos(rb, pos);
  char text[128];
  std::snprintf(text, sizeof text, "%% ref pos   : %14.9f %14.9f %10.4f\r\n", pos[0] / reference::kDeg,
                pos[1] / reference::kDeg, pos[2]);
  return text;
}

void round_trip(const std::vector<LUMO_SOL_S>& sols, const double* rb) {
  ASSERT_GT(sols.size(), 10u);
  const TempFolder folder;
  for (const Layout& layout : kLayouts) {
    for (int time_system = 0; time_system <= 2; ++time_system) {
      for (int time_format = 0; time_format <= 1; ++time_format) {
        SCOPED_TRACE(std::string(layout.name) + ", time system " + std::to_string(time_system) + ", time format " +
                     std::to_string(time_format));
        LUMO_SOLOPT_S opt = options(layout.format, time_system, time_format, layout.format != 2);
        opt.deg_format = layout.deg_format;
        const std::string path = folder / "solutions.pos";
        FILE* fp = std::fopen(path.c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        LUMO_outsolhead(fp, &opt);
        if (layout.format == 2) std::fputs(reference_comment(rb).c_str(), fp);
        for (const LUMO_SOL_S& sol : sols) LUMO_outsol(fp, &sol, rb, &opt);
        std::fclose(fp);

        SolutionBuffer file;
        char* paths[] = {const_cast<char*>(path.c_str())};
        ASSERT_EQ(LUMO_readsol(paths, 1, file.get()), 1);
        ASSERT_EQ(file->count, static_cast<int>(sols.size()));
        for (int i = 0; i < file->count; ++i) {
          SCOPED_TRACE(i);
          expect_read_back(sols[static_cast<size_t>(i)], file[i], layout, rb);
        }
        if (layout.format == 2) {
          EXPECT_LT(reference::distance(file->ref_pos, rb), 1e-3);
        }

        SolutionBuffer stream;
        stream.feed(test_files::read_file(path), &opt);
        ASSERT_EQ(stream->count, file->count);
        for (int i = 0; i < file->count; ++i) {
          EXPECT_EQ(LUMO_timediff(stream[i].time, file[i].time), 0.0);
          for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(stream[i].pos_vel[j], file[i].pos_vel[j]);
            EXPECT_EQ(stream[i].pos_cov[j], file[i].pos_cov[j]);
            EXPECT_EQ(stream[i].vel_cov[j], file[i].vel_cov[j]);
          }
          EXPECT_EQ(stream[i].status, file[i].status);
        }
      }
    }
  }
}

TEST_F(SolutionRoundTrip, RelativeKinematicSolutions) {
  const relative_test::Position base = short_base();
  round_trip(relative_solutions(), base.data());
}

TEST_F(SolutionRoundTrip, PppStaticSolutions) {
  const std::array<double, 3> truth = sim_static::truth_ecef();
  const double rb[3] = {truth[0] + 1000.0, truth[1] - 2000.0, truth[2] + 500.0};
  round_trip(ppp_solutions(), rb);
}

// The separators that need the rule: empty (blanks), the two characters backslash and "t" (tabs), and one of 63
// characters, read with the writer's options; the file reader takes the separator from the header. A week time
// carries at most 16 characters of the separator, so the long one goes with calendar times.
TEST(SolutionSeparators, ReadBackWithTheWritersOptions) {
  LUMO_SOL_S sol{};
  sol.time = LUMO_gpst2time(kWeek, kTow);
  const double pv[6] = {-3957199.1234, 3310199.5678, 3737711.9012, 0.1, -0.2, 0.3};
  for (int i = 0; i < 6; ++i) sol.pos_vel[i] = pv[i];
  sol.status = LUMO_SOLQ_FLOAT;
  sol.sat_count = 9;
  const std::string long_separator = " |" + std::string(60, '-') + " ";
  const TempFolder folder;
  for (const std::string& separator : {std::string(""), std::string("\\t"), long_separator}) {
    SCOPED_TRACE(separator);
    for (int format : {0, 1}) {
      LUMO_SOLOPT_S opt = options(format, 0, separator == long_separator, 1);
      std::snprintf(opt.separator, sizeof opt.separator, "%s", separator.c_str());
      const std::string text = header_of(opt) + line_of(sol, opt);
      SolutionBuffer stream;
      ASSERT_EQ(stream.feed(text, &opt), 1);
      EXPECT_NEAR(reference::distance(stream[0].pos_vel, sol.pos_vel), 0.0, 1e-4);
      EXPECT_NEAR(reference::distance(stream[0].pos_vel + 3, sol.pos_vel + 3), 0.0, 1e-5);
      if (separator == long_separator) continue;
      test_files::write_file(folder / "sep.pos", text);
      std::string path = folder / "sep.pos";
      char* paths[] = {&path[0]};
      SolutionBuffer file;
      ASSERT_EQ(LUMO_readsol(paths, 1, file.get()), 1);
      EXPECT_NEAR(reference::distance(file[0].pos_vel, sol.pos_vel), 0.0, 1e-4);
    }
  }
}

}  // namespace solution_round_trip_test

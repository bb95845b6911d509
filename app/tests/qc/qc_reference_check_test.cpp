// The rover-against-reference check on hand-made epochs: rover and base at one
// point, so the geometry cancels and every residual is the difference of the
// offsets put on the rover's observations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "qc_engine.h"
#include "qc_epoch_lines.hpp"
#include "qc_trace.h"

namespace {

using qc_epoch::kDegToRad;
using test_files::TempFolder;

constexpr double kMask = 0.08726646259971647;
constexpr double kBaseRange = 2.2e7;  // m, the base's pseudorange of every satellite
constexpr double kExactMask = -1.0;   // elevation marker: the computed elevation is the mask itself

struct Sat {
  int sat;
  double el, az;  // degrees
  double dp, dl;  // rover minus base: pseudorange (m), carrier (cycles), in
                  // every observed band
  int snr = 45;
  int lli = 0;
  int bands = 1;        // bit b: band slot b observed on both sides
  double rover_p2 = 0;  // a rover pseudorange of band slot 2 instead
};

// A satellite whose elevation, as the check computes it, is exactly the mask: the direction of 5 degrees with
// its coordinates moved by a few units in the last place until the computed value meets the mask.
void at_mask(double* rs) {
  constexpr int kUlps = 12;
  double pos[3], start[3];
  ecef2pos(qc_epoch::kPoint, pos);
  qc_epoch::satellite_at(1.0, kMask, start);
  auto moved = [](double v, int ulps) {
    for (; ulps > 0; --ulps) v = std::nextafter(v, 1e300);
    for (; ulps < 0; ++ulps) v = std::nextafter(v, -1e300);
    return v;
  };
  for (int dx = -kUlps; dx <= kUlps; ++dx) {
    for (int dy = -kUlps; dy <= kUlps; ++dy) {
      for (int dz = -kUlps; dz <= kUlps; ++dz) {
        const double r[3] = {moved(start[0], dx), moved(start[1], dy), moved(start[2], dz)};
        double los[3], azel[2];
        geodist(r, qc_epoch::kPoint, los);
        satazel(pos, los, azel);
        if (azel[1] != kMask) continue;
        rs[0] = r[0], rs[1] = r[1], rs[2] = r[2];
        return;
      }
    }
  }
  ADD_FAILURE() << "no direction at the mask";
}

qc_epoch::Epoch epoch_of(const std::vector<Sat>& sats, gtime rover_time, gtime base_time) {
  qc_epoch::Epoch e;
  for (int side = 1; side <= 2; ++side) {
    for (const Sat& s : sats) {
      double rs[3];
      if (s.el == kExactMask) {
        at_mask(rs);
      } else {
        qc_epoch::satellite_at(s.az * kDegToRad, s.el * kDegToRad, rs);
      }
      obs_record& o = e.add(static_cast<uint8_t>(side), s.sat, rs, side == 1 ? rover_time : base_time);
      for (int b = 0; b < kQcFreqSlots; ++b) {
        if (!(s.bands & (1 << b))) continue;
        o.P[b] = kBaseRange + (side == 1 ? s.dp : 0.0);
        o.L[b] = 1.1e8 + (side == 1 ? s.dl : 0.0);
        o.SNR[b] = static_cast<uint16_t>(s.snr * qc_epoch::kSnrCounts);
        o.LLI[b] = static_cast<uint8_t>(side == 1 ? s.lli : 0);
      }
      if (side == 1 && s.rover_p2 != 0) o.P[2] = s.rover_p2;
    }
  }
  return e;
}

// The lines of one check, without the REF lines that name no reference at all.
std::vector<std::string> run(qc_epoch::Epoch& e, const double* base_pos, const double* true_pos,
                             qc_result_block* result) {
  const TempFolder dir;
  nolvex_gnssInit((dir / "run.qc").c_str());
  qc_state state{};
  state.opt.base_pos[0] = base_pos[0], state.opt.base_pos[1] = base_pos[1], state.opt.base_pos[2] = base_pos[2];
  state.true_pos[0] = true_pos[0], state.true_pos[1] = true_pos[1], state.true_pos[2] = true_pos[2];
  const sat_states states = e.states();
  nolvex_qc(&state, e.obs.data(), e.rovers, e.bases, nullptr, &states, result);
  tool_traceclose();
  std::vector<std::string> lines;
  for (const std::string& line : qc_epoch::lines_without_time(dir / "run.qc")) {
    if (line.find(",REF,0,0,0") == std::string::npos) lines.push_back(line);
  }
  return lines;
}

std::string ref(char sys, char kind, int a, int b = 0, int c = 0) {
  char text[64];
  std::snprintf(text, sizeof text, "$%c,%c,REF,%d,%d,%d", sys, kind, a, b, c);
  return text;
}

std::string prres(char sys, int band, int prn, double res, double el, double az, int snr = 45) {
  char text[96];
  std::snprintf(text, sizeof text, "$%c,DD,PRRES%d,%d,%.3f,%.2f,%.2f,%d", sys, band, prn, res, el, az, snr);
  return text;
}

std::string cpres(char sys, int band, int prn, double frac, double el, int snr = 45, int lli = 0) {
  char text[96];
  std::snprintf(text, sizeof text, "$%c,DD,CPRES%d,%d,%.3f,%d,%.2f,%d", sys, band, prn, frac, lli, el, snr);
  return text;
}

struct Case {
  const char* name;
  std::vector<Sat> sats;
  std::vector<std::string> lines;
};

TEST(QcReferenceCheck, ReferencesResidualsAndLineOrder) {
  const gtime t = qc_test::at(2023, 1, 8, 10, 0, 0);
  const Case cases[] = {
      {"highest satellite is the reference, the lower PRN on ties; systems and "
       "bands in order",
       {{3, 40, 90, 1.25, 0.0, 45, 0, 3},
        {5, 60, 180, 0.5, 0.0, 45, 0, 3},
        {7, 60, 270, -0.75, 0.0},
        {62, 30, 90, 2.0, 0.0},
        {61, 50, 10, 1.0, 0.0}},
       {ref('G', 'P', 5, 5), ref('E', 'P', 2), prres('G', 1, 3, 0.75, 40, 90), prres('G', 1, 5, 0, 60, 180),
        prres('G', 1, 7, -1.25, 60, 270), prres('G', 2, 3, 0.75, 40, 90), prres('G', 2, 5, 0, 60, 180),
        prres('E', 1, 2, 0, 50, 10), prres('E', 1, 3, 1, 30, 90), ref('G', 'L', 5, 5), ref('E', 'L', 2),
        cpres('G', 1, 3, 0, 40), cpres('G', 1, 5, 0, 60), cpres('G', 1, 7, 0, 60), cpres('G', 2, 3, 0, 40),
        cpres('G', 2, 5, 0, 60), cpres('E', 1, 2, 0, 50), cpres('E', 1, 3, 0, 30)}},
      {"carrier reference: SNR above 38 with LLI 0 wins over higher ones; "
       "halves round away from zero",
       {{3, 40, 90, 0.0, 0.0, 39}, {5, 60, 90, 0.0, 12.7, 38}, {7, 50, 90, 0.0, 3.5, 45, 1}},
       {ref('G', 'P', 5), prres('G', 1, 3, 0, 40, 90, 39), prres('G', 1, 5, 0, 60, 90, 38), prres('G', 1, 7, 0, 50, 90),
        ref('G', 'L', 3), cpres('G', 1, 3, 0, 40, 39), cpres('G', 1, 5, -0.3, 60, 38),
        cpres('G', 1, 7, -0.5, 50, 45, 1)}},
      {"no carrier strong enough: the highest satellite",
       {{3, 40, 90, 0.0, 0.25, 30}, {5, 60, 90, 0.0, 0.0, 38}},
       {ref('G', 'P', 5), prres('G', 1, 3, 0, 40, 90, 30), prres('G', 1, 5, 0, 60, 90, 38), ref('G', 'L', 5),
        cpres('G', 1, 3, 0.25, 40, 30), cpres('G', 1, 5, 0, 60, 38)}},
      {"exactly 5 degrees takes part, 4.99 does not",
       {{3, kExactMask, 0, 1.0, 0.0}, {5, 4.99, 90, 2.0, 0.0}, {7, 30, 90, 0.0, 0.0}},
       {ref('G', 'P', 7), prres('G', 1, 3, 1.0, 5, 57.30), prres('G', 1, 7, 0, 30, 90), ref('G', 'L', 7),
        cpres('G', 1, 3, 0, 5), cpres('G', 1, 7, 0, 30)}},
      {"one common satellite: no reference and no residuals", {{3, 40, 90, 0.0, 0.0}}, {}},
      {"a pseudorange of 5000 km in any band drops the satellite from every "
       "block",
       {{3, 40, 90, 1.0, 0.0}, {5, 60, 90, 0.0, 0.0}, {7, 70, 90, 0.0, 0.0, 45, 0, 1, 5e6}},
       {ref('G', 'P', 5), prres('G', 1, 3, 1, 40, 90), prres('G', 1, 5, 0, 60, 90), ref('G', 'L', 5),
        cpres('G', 1, 3, 0, 40), cpres('G', 1, 5, 0, 60)}},
      {"GLONASS never takes part",
       {{40, 80, 90, 0.0, 0.0}, {41, 70, 90, 0.0, 0.0}, {3, 40, 90, 1.0, 0.0}, {5, 60, 90, 0.0, 0.0}},
       {ref('G', 'P', 5), prres('G', 1, 3, 1, 40, 90), prres('G', 1, 5, 0, 60, 90), ref('G', 'L', 5),
        cpres('G', 1, 3, 0, 40), cpres('G', 1, 5, 0, 60)}},
      {"QZSS PRN 193 is PRN 1",
       {{96, 60, 90, 0.0, 0.0}, {97, 40, 90, 0.5, 0.0}},
       {ref('J', 'P', 1), prres('J', 1, 1, 0, 60, 90), prres('J', 1, 2, 0.5, 40, 90), ref('J', 'L', 1),
        cpres('J', 1, 1, 0, 60), cpres('J', 1, 2, 0, 40)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qc_epoch::Epoch e = epoch_of(c.sats, t, t);
    qc_result_block result{};
    EXPECT_EQ(run(e, qc_epoch::kPoint, qc_epoch::kPoint, &result), c.lines);
  }
}

TEST(QcReferenceCheck, ResultBlockHoldsTheLinesValuesByPrn) {
  const gtime t = qc_test::at(2023, 1, 8, 10, 0, 0);
  qc_epoch::Epoch e = epoch_of({{96, 60, 90, 0.0, 0.0}, {97, 40, 180, 0.5, 12.7, 39, 1}}, t, t);
  qc_result_block result{};
  run(e, qc_epoch::kPoint, qc_epoch::kPoint, &result);
  const qc_sat_result& second = result.sats[2][1];
  EXPECT_EQ(second.prn, 2);
  EXPECT_NEAR(second.azimuth, 180.0, 1e-6);
  EXPECT_NEAR(second.elevation, 40.0, 1e-6);
  EXPECT_NEAR(second.band[0].pseudorange, 0.5, 1e-6);
  EXPECT_NEAR(second.band[0].carrier, -0.3, 1e-6);
  EXPECT_EQ(second.band[0].SNR, 39.0);
  EXPECT_EQ(second.band[0].LLI, 1);
  EXPECT_EQ(result.sats[2][0].prn, 1);
  EXPECT_EQ(result.sats[2][2].prn, 0);  // not observed: the caller's zeros
}

TEST(QcReferenceCheck, GatesLeaveTheEpochUnwritten) {
  const gtime t = qc_test::at(2023, 1, 8, 10, 0, 0);
  const std::vector<Sat> sats = {{3, 40, 90, 1.0, 0.0}, {5, 60, 90, 0.0, 0.0}};
  const double no_z[3] = {qc_epoch::kPoint[0], qc_epoch::kPoint[1], 0.0};
  struct Gate {
    const char* name;
    double base_shift;  // s, base epoch minus rover epoch
    const double* base_pos;
    const double* true_pos;
    bool without_base;
    size_t lines;  // all lines written, REF lines included
  } gates[] = {
      {"base 30 s before passes", -30.0, qc_epoch::kPoint, qc_epoch::kPoint, false, 14},
      {"base 31 s before", -31.0, qc_epoch::kPoint, qc_epoch::kPoint, false, 0},
      {"base 31 s after", 31.0, qc_epoch::kPoint, qc_epoch::kPoint, false, 0},
      {"base position with a zero coordinate", 0.0, no_z, qc_epoch::kPoint, false, 0},
      {"true position with a zero coordinate", 0.0, qc_epoch::kPoint, no_z, false, 0},
      {"no base records", 0.0, qc_epoch::kPoint, qc_epoch::kPoint, true, 0},
  };
  for (const Gate& g : gates) {
    SCOPED_TRACE(g.name);
    qc_epoch::Epoch e = epoch_of(sats, t, timeadd(t, g.base_shift));
    if (g.without_base) e.bases = 0;
    qc_result_block result{};
    const TempFolder dir;
    nolvex_gnssInit((dir / "gate.qc").c_str());
    qc_state state{};
    for (int i = 0; i < 3; ++i) state.opt.base_pos[i] = g.base_pos[i], state.true_pos[i] = g.true_pos[i];
    const sat_states states = e.states();
    nolvex_qc(&state, e.obs.data(), e.rovers, e.bases, nullptr, &states, &result);
    tool_traceclose();
    EXPECT_EQ(qc_epoch::lines_without_time(dir / "gate.qc").size(), g.lines);
    EXPECT_EQ(result.sats[0][2].prn, g.lines ? 3 : 0);
  }
}

}  // namespace

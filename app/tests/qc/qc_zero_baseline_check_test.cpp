// The zero-baseline check on hand-made epochs at one point: its gates, which blocks a missing observation
// leaves, and PRQD and DLGF over the history of the last epochs.
#include "qc_engine.h"
#include "qc_epoch_lines.hpp"
#include "qc_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using qc_epoch::kDegToRad;
using test_files::TempFolder;

constexpr int kCalls = 5;  // the first call with statistics
constexpr double kRange = 2.2e7;
constexpr double kCarrier = 1.1e8;

struct BaselineSat {
  int sat;
  double el;  // degrees
};
const BaselineSat kSats[] = {{3, 40}, {5, 60}, {7, 50}};

// A satellite's record at the point, every band observed alike.
obs_record& add(qc_epoch::Epoch& e, uint8_t rcv, const BaselineSat& s, gtime t) {
  double rs[3];
  qc_epoch::satellite_at(90 * kDegToRad, s.el * kDegToRad, rs);
  obs_record& o = e.add(rcv, s.sat, rs, t);
  for (int b = 0; b < kQcFreqSlots; ++b) {
    o.P[b] = kRange;
    o.L[b] = kCarrier;
    o.D[b] = 1000.0f;
    o.SNR[b] = 45 * qc_epoch::kSnrCounts;
  }
  return o;
}

struct Epochs {
  double base_pos[3];
  double true_pos[3];
  double base_shift = 0.0;  // s
  // Changes the records of a call (0-based) before the check sees them.
  std::function<void(int call, obs_record& o)> change = [](int, obs_record&) {};
};

// The lines of the last of kCalls calls, without their times.
std::vector<std::string> last_call_lines(const Epochs& run) {
  const TempFolder dir;
  nolvex_gnssInit((dir / "zero.qc").c_str());
  qc_state state{};
  for (int i = 0; i < 3; ++i) state.opt.base_pos[i] = run.base_pos[i], state.true_pos[i] = run.true_pos[i];
  size_t before_last = 0;
  for (int call = 0; call < kCalls; ++call) {
    const gtime t = timeadd(qc_test::at(2023, 1, 8, 10, 0, 0), call);
    qc_epoch::Epoch e;
    for (const BaselineSat& s : kSats) run.change(call, add(e, 1, s, t));
    for (const BaselineSat& s : kSats) run.change(call, add(e, 2, s, timeadd(t, run.base_shift)));
    const sat_states states = e.states();
    if (call == kCalls - 1) before_last = qc_epoch::lines_without_time(dir / "zero.qc").size();
    nolvex_zero_qc(&state, e.obs.data(), e.rovers, e.bases, nullptr, &states, nullptr);
  }
  tool_traceclose();
  std::vector<std::string> lines = qc_epoch::lines_without_time(dir / "zero.qc");
  lines.erase(lines.begin(), lines.begin() + static_cast<long>(before_last));
  return lines;
}

std::vector<std::string> matching(const std::vector<std::string>& lines, const std::string& part) {
  std::vector<std::string> out;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
               [&](const std::string& l) { return l.find(part) != std::string::npos; });
  return out;
}

Epochs at_point() {
  Epochs r;
  for (int i = 0; i < 3; ++i) r.base_pos[i] = r.true_pos[i] = qc_epoch::kPoint[i];
  return r;
}

TEST(QcZeroBaselineCheck, GatesAndMissingObservations) {
  struct Case {
    const char* name;
    Epochs run;
    size_t refs;                     // REF lines of the last call
    std::vector<std::string> lines;  // its lines of GPS band slot 0's pseudorange and Doppler
  };
  std::vector<Case> cases;
  cases.push_back({"same epoch, both at the point", at_point(), 15,
                   {"$G,DD,PRRES1,3,0.000,40.00,90.00,45", "$G,DD,PRRES1,5,0.000,60.00,90.00,45",
                    "$G,DD,PRRES1,7,0.000,50.00,90.00,45", "$G,DD,DRRES1,3,0.000,40.00,90.00,45",
                    "$G,DD,DRRES1,5,0.000,60.00,90.00,45", "$G,DD,DRRES1,7,0.000,50.00,90.00,45"}});
  for (double shift : {-0.5, 0.5}) {
    Epochs r = at_point();
    r.base_shift = shift;
    cases.push_back({"base half a second off", r, 0, {}});
  }
  Epochs no_z = at_point();
  no_z.true_pos[2] = 0.0;
  cases.push_back({"true position with a zero coordinate", no_z, 0, {}});
  Epochs no_doppler = at_point();
  no_doppler.change = [](int, obs_record& o) {
    if (o.rcv == 2 && o.sat == 7) o.D[0] = 0.0f;
  };
  cases.push_back({"a base Doppler of 0 leaves that Doppler block only", no_doppler, 15,
                   {"$G,DD,PRRES1,3,0.000,40.00,90.00,45", "$G,DD,PRRES1,5,0.000,60.00,90.00,45",
                    "$G,DD,PRRES1,7,0.000,50.00,90.00,45", "$G,DD,DRRES1,3,0.000,40.00,90.00,45",
                    "$G,DD,DRRES1,5,0.000,60.00,90.00,45"}});
  Epochs faster = at_point();
  faster.change = [](int, obs_record& o) {
    if (o.rcv == 1 && o.sat == 7) o.D[0] += 10.0f;
  };
  cases.push_back({"Doppler residuals are range rates: minus the Doppler times the wavelength", faster, 15,
                   {"$G,DD,PRRES1,3,0.000,40.00,90.00,45", "$G,DD,PRRES1,5,0.000,60.00,90.00,45",
                    "$G,DD,PRRES1,7,0.000,50.00,90.00,45", "$G,DD,DRRES1,3,0.000,40.00,90.00,45",
                    "$G,DD,DRRES1,5,0.000,60.00,90.00,45", "$G,DD,DRRES1,7,-1.903,50.00,90.00,45"}});
  Epochs unfiltered_base = at_point();
  unfiltered_base.base_pos[0] = unfiltered_base.base_pos[1] = unfiltered_base.base_pos[2] = 0.0;
  unfiltered_base.change = [](int, obs_record& o) {
    if (o.rcv == 2 && o.sat == 7) o.P[0] = 5e6;
  };
  cases.push_back({"without a base position the base's 5000 km pseudorange still takes part", unfiltered_base, 15,
                   {"$G,DD,PRRES1,3,0.000,40.00,90.00,45", "$G,DD,PRRES1,5,0.000,60.00,90.00,45",
                    "$G,DD,PRRES1,7,17000000.000,50.00,90.00,45", "$G,DD,DRRES1,3,0.000,40.00,90.00,45",
                    "$G,DD,DRRES1,5,0.000,60.00,90.00,45", "$G,DD,DRRES1,7,0.000,50.00,90.00,45"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = last_call_lines(c.run);
    EXPECT_EQ(matching(lines, ",REF,").size(), c.refs);
    std::vector<std::string> band0 = matching(lines, "$G,DD,PRRES1");
    const std::vector<std::string> doppler = matching(lines, "$G,DD,DRRES1");
    band0.insert(band0.end(), doppler.begin(), doppler.end());
    EXPECT_EQ(band0, c.lines);
    EXPECT_EQ(matching(lines, "$G,PRQD-L1,").size(), 3u);  // the statistics whatever the gates
  }
}

TEST(QcZeroBaselineCheck, StatisticsOverTheLastEpochs) {
  struct Case {
    const char* name;
    std::function<void(int call, obs_record& o)> change;
    std::vector<std::string> lines;  // PRQD-L1 and DLGF lines of G3
  };
  const Case cases[] = {
      {"constant acceleration",
       [](int call, obs_record& o) { o.P[0] += 0.5 * call * call; },
       {"$G,PRQD-L1,3,0.000,40.00,90.00,45", "$G,DLGF-L1L2,3,0.000,40.00,90.00,45",
        "$G,DLGF-L1L5,3,0.000,40.00,90.00,45"}},
      {"a jump of 1 m in the newest epoch",
       [](int call, obs_record& o) { o.P[0] += call == 4 ? 1.0 : 0.0; },
       {"$G,PRQD-L1,3,1.000,40.00,90.00,45", "$G,DLGF-L1L2,3,0.000,40.00,90.00,45",
        "$G,DLGF-L1L5,3,0.000,40.00,90.00,45"}},
      {"a jump of 1 m in the oldest of the four",
       [](int call, obs_record& o) { o.P[0] += call == 1 ? 1.0 : 0.0; },
       {"$G,PRQD-L1,3,-1.000,40.00,90.00,45", "$G,DLGF-L1L2,3,0.000,40.00,90.00,45",
        "$G,DLGF-L1L5,3,0.000,40.00,90.00,45"}},
      {"carrier differences bending",
       [](int call, obs_record& o) {
         o.L[1] += 0.25 * call * call;
         o.L[2] -= call * call;
       },
       {"$G,PRQD-L1,3,0.000,40.00,90.00,45", "$G,DLGF-L1L2,3,0.500,40.00,90.00,45",
        "$G,DLGF-L1L5,3,-2.000,40.00,90.00,45"}},
      {"a slot-1 phase of 0 in the last three epochs: no DLGF-L1L2",
       [](int call, obs_record& o) { o.L[1] = call == 3 ? 0.0 : o.L[1]; },
       {"$G,PRQD-L1,3,0.000,40.00,90.00,45", "$G,DLGF-L1L5,3,0.000,40.00,90.00,45"}},
      {"a phase of 0 in the oldest epoch hinders nothing",
       [](int call, obs_record& o) {
         if (call == 1) o.L[0] = o.L[1] = 0.0;
       },
       {"$G,PRQD-L1,3,0.000,40.00,90.00,45", "$G,DLGF-L1L2,3,0.000,40.00,90.00,45",
        "$G,DLGF-L1L5,3,0.000,40.00,90.00,45"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Epochs run = at_point();
    run.change = [&](int call, obs_record& o) {
      if (o.sat == 3) c.change(call, o);
    };
    const std::vector<std::string> lines = last_call_lines(run);
    std::vector<std::string> g3;
    for (const std::string& l : lines) {
      for (const char* prefix : {"$G,PRQD-L1,3,", "$G,DLGF-L1L2,3,", "$G,DLGF-L1L5,3,"}) {
        if (l.rfind(prefix, 0) == 0) g3.push_back(l);
      }
    }
    EXPECT_EQ(g3, c.lines);
  }
}

}  // namespace

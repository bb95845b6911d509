// The engine's door: a run starts with nolvex_gnssInit, then every epoch goes
// through nolvex_rtcmQC, which computes the satellite states of both receivers
// and runs one of the two checks. Also the time converters the analysis uses.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qc_engine.h"
#include "qc_matrix.h"
#include "qc_memory.h"
#include "qc_orbits.h"
#include "qc_records.h"
#include "qc_time.h"
#include "qc_trace.h"
#include "qc_zero_history.h"

namespace {

constexpr int kRover = 1, kBase = 2;  // obs_record::rcv
constexpr int kStateValues = 6, kClockValues = 2;
constexpr int kCalendarFields = 6;

qc_state g_state;

// Satellite states of one epoch, sized by its records, zeroed with every health
// preset to "no position".
class EpochStates {
 public:
  explicit EpochStates(int n) {
    states_.n = n;
    states_.rs = zeros(kStateValues, n);
    states_.dts = zeros(kClockValues, n);
    states_.var = zeros(1, n);
    states_.svh = static_cast<int*>(nv_malloc(sizeof(int) * static_cast<size_t>(n)));
    if (states_.svh) std::fill_n(states_.svh, n, -1);
  }
  ~EpochStates() {
    nv_free(states_.rs);
    nv_free(states_.dts);
    nv_free(states_.var);
    nv_free(states_.svh);
  }
  EpochStates(const EpochStates&) = delete;
  EpochStates& operator=(const EpochStates&) = delete;

  bool allocated() const { return states_.rs && states_.dts && states_.var && states_.svh; }
  sat_states& get() { return states_; }

 private:
  sat_states states_{};
};

// satposs handles a bounded number of records per call: the records from
// `first` in chunks of that size.
void positions(gtime teph, const obs_record* obs, int first, int n, const nav_data* nav, sat_states& s,
               unsigned char velocity) {
  for (int done = 0; done < n; done += kQcMaxEpochRecords) {
    const int i = first + done;
    satposs(teph, obs + i, std::min(kQcMaxEpochRecords, n - done), nav, 0, s.rs + kStateValues * i,
            s.dts + kClockValues * i, s.var + i, s.svh + i, velocity);
  }
}

}  // namespace

extern "C" {

void nolvex_gnssInit(const char* path) {
  g_state = qc_state{};
  g_state.opt = prcopt_default;
  qc_clear_zero_history();
  tool_traceopen(path);
}

int nolvex_rtcmQC(int flag, const obs_set* obs, const nav_data* nav, const double* base_pos, const double* true_pos,
                  qc_result_block* result) {
  if (!obs || !obs->data || !nav || !base_pos || !true_pos) return 0;
  std::memcpy(g_state.opt.base_pos, base_pos, sizeof g_state.opt.base_pos);
  std::memcpy(g_state.true_pos, true_pos, sizeof g_state.true_pos);
  const obs_record* data = obs->data;
  int rovers = 0, bases = 0;
  while (rovers < obs->n && data[rovers].rcv == kRover) ++rovers;
  while (rovers + bases < obs->n && data[rovers + bases].rcv == kBase) ++bases;
  if (rovers == 0) return 0;  // neither check looks at an epoch without rover records

  EpochStates states(rovers + bases);
  if (!states.allocated()) return 0;  // the failure went to the error hook; the epoch is skipped
  const gtime teph = data[0].time;
  positions(teph, data, 0, rovers, nav, states.get(), g_state.opt.flags[kQcVelocityFlag]);
  positions(teph, data, rovers, bases, nav, states.get(), 0);
  if (flag) {
    nolvex_qc(&g_state, data, rovers, bases, nav, &states.get(), result);
  } else {
    nolvex_zero_qc(&g_state, data, rovers, bases, nav, &states.get(), result);
  }
  return 0;
}

gtime nolvex_bdt2gpst(gtime t) { return bdt2gpst(t); }

gtime nolvex_bdt2time(int week, double sec) { return bdt2time(week, sec); }

gtime nolvex_gpst2time(int week, double sec) { return gpst2time(week, sec); }

int32_t nolvex_gpsTimeToUtcTime(double t, utc_time* out) {
  double whole = std::floor(t);
  int32_t ms = static_cast<int32_t>(std::lround((t - whole) * kQcMsPerSecond));
  if (ms == static_cast<int32_t>(kQcMsPerSecond)) {
    whole += 1.0;
    ms = 0;
  }
  if (!out) return ms;
  double ep[kCalendarFields];
  time2epoch(gpst2utc(gtime{static_cast<uint32_t>(whole), 0.0}), ep);
  out->year = static_cast<uint16_t>(ep[0]);
  out->month = static_cast<uint8_t>(ep[1]);
  out->day = static_cast<uint8_t>(ep[2]);
  out->hour = static_cast<uint8_t>(ep[3]);
  out->minute = static_cast<uint8_t>(ep[4]);
  out->second = static_cast<uint8_t>(std::floor(ep[5]));
  out->millisecond = static_cast<uint16_t>(ms);
  return ms;
}

double nolvex_utcTimeToGpsTime(const utc_time* in, double* out) {
  if (!in) return 0.0;
  const double ep[kCalendarFields] = {double(in->year),   double(in->month),
                                      double(in->day),    double(in->hour),
                                      double(in->minute), in->second + in->millisecond / kQcMsPerSecond};
  const gtime g = utc2gpst(epoch2time(ep));
  const double seconds = g.time + g.sec;
  if (out) *out = seconds;
  return seconds;
}

}  // extern "C"

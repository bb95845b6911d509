// The relative filter's internals: one epoch's records with their satellite data and residuals, the common
// satellites, the time update, the double-differenced residuals, the base interpolation and the ambiguity
// fixing.
#pragma once

#include "code_point.hpp"
#include "error_factors.hpp"
#include "filter_states.hpp"
#include "lumo_rtk.h"

#include <vector>

namespace lumo::engine {

inline constexpr double kLight = 299792458.0;  // m/s
inline constexpr double kSameEpoch = 0.025;    // s: times closer than this are one epoch
inline constexpr int kMinSatellites = 4;       // valid satellites for a filter solution
inline constexpr int kGroups = 6;              // system groups: GPS and SBAS, GLONASS, Galileo, BeiDou, QZSS, NavIC

inline bool in_group(int sys, int group) {
  switch (group) {
    case 0: return sys == LUMO_SYS_GPS || sys == LUMO_SYS_SBS;
    case 1: return sys == LUMO_SYS_GLO;
    case 2: return sys == LUMO_SYS_GAL;
    case 3: return sys == LUMO_SYS_BDS;
    case 4: return sys == LUMO_SYS_QZS;
    case 5: return sys == LUMO_SYS_IRN;
    default: return false;
  }
}

// Undifferenced residuals of records, per record: nf phase residuals then nf code residuals (m, 0 when
// unavailable), the line-of-sight unit vector, azimuth and elevation, and the frequency of each slot (Hz; 1 for
// the iono-free combination).
struct ZeroDifferences {
  std::vector<double> y, e, azel, freq;
  // What the last residuals were formed of (records from `first`, at `position`): the same again needs no work
  // (the motion weighed against the epoch's codes forms the rover's at the prediction the first update starts from).
  struct Formed {
    const LUMO_OBS_DATA_S* obs = nullptr;
    int first = -1, n = 0;
    double position[3] = {};
  } formed;
  void resize(int n, int nf);
};

// Satellite positions and velocities, clocks and drifts, ephemeris variances and health of records.
struct Satellites {
  std::vector<double> rs, dts, var;
  std::vector<int> svh;
  // LUMO_satposs of n records with the ephemerides selected at time.
  void compute(LUMO_TIME_S time, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav, int eph_option);
  // The same for the records first + k, k in records, whose pseudoranges changed.
  void compute_again(LUMO_TIME_S time, const LUMO_OBS_DATA_S* obs, int first, const std::vector<int>& records,
                     const LUMO_NAV_S* nav, int eph_option);
};

// One epoch of the relative filter: the rover's records obs[0 .. nu - 1], then the base's, with the satellite
// data of every record and their residuals.
struct RelativeEpoch {
  LUMO_RTK_S* rtk;
  const LUMO_PRCOPT_S& opt;
  Layout layout;
  const LUMO_NAV_S* nav;
  const LUMO_OBS_DATA_S* obs;
  int nu, nr;
  bool single;  // the epoch's single solution succeeded: the position may start from it
  // Where the epoch's codes place the rover, at motion carried into the epoch beside its single solution.
  CodePoint codes;
  // Whether an epoch without a single solution is solved where its update passes: in DGPS, where nothing but the codes
  // places the rover, only where they fit the prediction carried into it (codes_fit_prediction); else too many are bad
  // to tell which (three of six GPS codes within the gate, 21 m) and, as without dynamics, it is not.
  bool placed = true;
  // Whether the epoch's codes take part in its update: not where it has no single solution and some fit the prediction
  // while one lying apart lies within the gate (apart_within_gate: the update took that one up and the motion carried
  // it on, in DGPS 5.6 m off a minute after the codes were sound again, kinematic 8.3 m). Where the codes apart lie
  // beyond the gate, or every code lies apart, the gate rejects what it can and the rest keep the motion measured.
  bool codes_taken = true;
  Satellites sats;
  ZeroDifferences res;  // every record's residuals: the rover's at the latest state, the base's
  double dt = 0.0;      // rover time - base time (s), or the interpolation's time difference
  // The common satellites: number, rover record and base record.
  std::vector<int> sat, iu, ir;

  RelativeEpoch(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int nu, int nr, const LUMO_NAV_S* nav, bool single);
  int common() const { return static_cast<int>(sat.size()); }
};

// Undifferenced residuals of the n records obs of a receiver (0 rover, 1 base) at an ECEF position: record i
// takes its satellite data from entry first + i of sats and leaves its residuals there in res. false when the
// position is zero.
bool zero_differences(const RelativeEpoch& ep, int receiver, const LUMO_OBS_DATA_S* obs, int n,
                      const Satellites& sats, const double* position, ZeroDifferences& res, int first);

// Where the epoch's code single differences place the rover, told from the state x: the rover's residuals of
// ep.res formed at x first (the base's are kept).
CodePoint locate_codes(RelativeEpoch& ep, const double* x);

// The base residuals of ep.res replaced by their values interpolated to the rover's time against the
// process-wide held base epoch; returns the time difference the variances use.
double interpolate_base(RelativeEpoch& ep);

// Time update of position, ionosphere, troposphere, hardware biases and phase biases (with slip detection).
void time_update(RelativeEpoch& ep);

// Where double-differenced residuals write their design: one column of `states` values per residual, for the
// active states only.
struct Design {
  const ActiveStates& active;
  std::vector<double>& H;
};

// Residuals of one filter evaluation.
struct DoubleDifferences {
  std::vector<double> v, R;
  std::vector<int> flags;
  int count() const { return static_cast<int>(v.size()); }
};

// Double-differenced residuals at state x (rover residuals in ep.res): with position_var (the three position
// variances of the working covariance, or null) for the baseline constraint and the design when asked.
void double_differences(RelativeEpoch& ep, const double* x, const double* position_var, Design* design,
                        DoubleDifferences& dd);

// Reports every residual beyond factor times its standard deviation; never rejects.
void report_large_residuals(LUMO_RTK_S* rtk, const DoubleDifferences& dd, double factor);

// Integer ambiguity fixing: the number of fixed double differences (xa, Pa and the fixed state vector x_fixed,
// nx entries, filled), or 0.
int resolve_ambiguities(LUMO_RTK_S* rtk, std::vector<double>& x_fixed);

// Fix and hold: the fixed ambiguities fed back into x and P.
void hold_ambiguities(LUMO_RTK_S* rtk, const std::vector<double>& x_fixed);

// One relative epoch, after the single solution (single: whether it succeeded); 1 when it produced a solution
// status other than none.
int relative_filter(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int nu, int nr, const LUMO_NAV_S* nav,
                    bool single);

}  // namespace lumo::engine

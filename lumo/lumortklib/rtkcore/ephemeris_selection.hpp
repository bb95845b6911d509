// Which broadcast ephemeris serves a satellite at a time: the windows around toe, the Galileo data sources and
// the nearest-toe rule. The callers keep their own selection settings and decide about Galileo ephemerides
// whose toe is at or after the time (lumo skips them, the toolkit keeps them).
#pragma once

#include "rtkcore/signal_tables.hpp"

#include <cmath>

namespace rtkcore {

// Largest |time - toe| (s) of a usable ephemeris, by system bit.
constexpr double kWindowGps = 7201.0;  // also QZSS, NavIC and the others
constexpr double kWindowGalileo = 14400.0;
constexpr double kWindowBeiDou = 21601.0;
constexpr double kWindowGlonass = 1800.0;

constexpr double selection_window(int sys) {
  switch (sys) {
    case kSysGlo: return kWindowGlonass;
    case kSysGal: return kWindowGalileo;
    case kSysBds: return kWindowBeiDou;
    default: return kWindowGps;
  }
}

// Index 0-6 of a system's ephemeris selection setting (the position of its bit: GPS, SBAS, GLONASS, Galileo,
// QZSS, BeiDou, NavIC); -1 for any other value.
inline constexpr int kSelectionSystems = 7;
constexpr int selection_index(int sys) {
  for (int i = 0; i < kSelectionSystems; ++i) {
    if (sys == 1 << i) return i;
  }
  return -1;
}

// Galileo data sources of an ephemeris's code field: I/NAV bit 9, F/NAV bit 8. Selection setting 0 takes
// I/NAV only, 1 F/NAV only, any other value both.
constexpr int kGalileoInav = 1 << 9;
constexpr int kGalileoFnav = 1 << 8;

constexpr bool galileo_source_selected(int code, int setting) {
  if (setting == 0) return (code & kGalileoInav) != 0;
  if (setting == 1) return (code & kGalileoFnav) != 0;
  return true;
}

// The nearest candidate so far: a candidate at the same distance as the best replaces it, so of equal
// distances the later record in the array wins.
struct Nearest {
  int index = -1;
  double distance = 0.0;

  void offer(int i, double dt, double window) {
    const double d = std::fabs(dt);
    if (!(d <= window)) return;
    if (index < 0 || d <= distance) {
      index = i;
      distance = d;
    }
  }
};

// The ephemeris of satellite `sat` for a time: among the records that `usable` admits within the window
// (time_minus_toe(record) gives time - toe), with iode >= 0 the first whose IODE equals it, otherwise the
// nearest. -1 when none.
template <typename Record, typename Usable, typename TimeMinusToe>
int select_ephemeris(const Record* records, int n, int sat, int iode, double window, Usable usable,
                     TimeMinusToe time_minus_toe) {
  Nearest nearest;
  for (int i = 0; i < n; ++i) {
    const Record& r = records[i];
    if (r.sat != sat || (iode >= 0 && r.iode != iode) || !usable(r)) continue;
    if (iode >= 0) {
      if (std::fabs(time_minus_toe(r)) <= window) return i;
      continue;
    }
    nearest.offer(i, time_minus_toe(r), window);
  }
  return nearest.index;
}

// The ephemerides of a set of satellites for one time, in one pass over nav's `eph` (n records) and `geph` (ng
// records) arrays: for each satellite whose wanted[sat - 1] is set (1 <= sat <= count), the nearest record in
// its system's window into eph_choice[sat - 1] or geph_choice[sat - 1]. dt(record) gives time - toe and
// sys_of(sat) the system bit; Galileo records must carry the data source of the selection setting `galileo`,
// and with skip_future_galileo one whose toe is at or after the time is passed over.
template <typename Nav, typename Dt, typename SysOf>
void choose_ephemerides(const Nav& nav, const bool* wanted, int count, Dt dt, SysOf sys_of, int galileo,
                        bool skip_future_galileo, Nearest* eph_choice, Nearest* geph_choice) {
  auto is_wanted = [&](int sat) { return sat >= 1 && sat <= count && wanted[sat - 1]; };
  for (int i = 0; nav.eph && i < nav.n; ++i) {
    const auto& e = nav.eph[i];
    if (!is_wanted(e.sat)) continue;
    const int sys = sys_of(e.sat);
    const double d = dt(e);
    if (sys == kSysGal && (!galileo_source_selected(e.code, galileo) || (skip_future_galileo && d <= 0.0))) continue;
    eph_choice[e.sat - 1].offer(i, d, selection_window(sys));
  }
  for (int i = 0; nav.geph && i < nav.ng; ++i) {
    const auto& g = nav.geph[i];
    if (is_wanted(g.sat)) geph_choice[g.sat - 1].offer(i, dt(g), kWindowGlonass);
  }
}

}  // namespace rtkcore

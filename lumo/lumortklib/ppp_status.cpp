// The status lines of a PPP epoch: position, motion, clocks, troposphere and ionosphere states with their
// standard deviations.
#include "ppp.hpp"
#include "relative.hpp"
#include "status_lines.hpp"

#include "rtkcore/geometry.hpp"

#include <cmath>
#include <cstddef>

namespace lumo::engine {
namespace {

constexpr double kNanoseconds = 1e9;

}  // namespace

void ppp_status_lines(const LUMO_RTK_S* rtk, StatusSink& sink) {
  const LUMO_PRCOPT_S& opt = rtk->opt;
  const PppLayout l = ppp_layout(opt);
  const int st = rtk->sol.status;
  const bool fixed = st == LUMO_SOLQ_FIX;
  const double* x = fixed ? rtk->xa : rtk->x;
  const double* P = fixed ? rtk->Pa : rtk->P;
  const std::ptrdiff_t nx = fixed ? rtk->real_state_count : rtk->state_count;
  PrintedNumbers& n = sink.numbers();
  auto state = [&](int i) { return n(x[i]); };
  auto sd = [&](int i) { return n(std_of(P[i + i * nx])); };
  auto ns = [&](double light_metres) { return n(light_metres * kNanoseconds / kLight); };
  const WeekTime t = solution_week_time(rtk);

  sink.line("$POS,%d,%.3f,%d,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f\n", t.week, t.tow, st, state(0), state(1), state(2), sd(0),
            sd(1), sd(2));
  if (opt.dynamics) {
    double pos[3], vel[3], acc[3];
    rtkcore::ecef2pos(rtk->sol.pos_vel, pos);
    rtkcore::ecef2enu(pos, rtk->x + 3, vel);
    rtkcore::ecef2enu(pos, rtk->x + 6, acc);
    sink.line("$VELACC,%d,%.3f,%d,%.4f,%.4f,%.4f,%.5f,%.5f,%.5f,%.4f,%.4f,%.4f,%.5f,%.5f,%.5f\n", t.week, t.tow, st,
              n(vel[0]), n(vel[1]), n(vel[2]), n(acc[0]), n(acc[1]), n(acc[2]), 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
  }
  const int c0 = l.clock(0), c1 = l.clock(1);
  sink.line("$CLK,%d,%.3f,%d,%d,%.3f,%.3f,%.3f,%.3f\n", t.week, t.tow, st, 1, ns(x[c0]), ns(x[c1]), ns(sd(c0)),
            ns(sd(c1)));
  if (opt.trop_option == LUMO_TROPOPT_EST || opt.trop_option == LUMO_TROPOPT_ESTG) {
    const int i = l.trop();
    sink.line("$TROP,%d,%.3f,%d,%d,%.4f,%.4f\n", t.week, t.tow, st, 1, state(i), sd(i));
    if (opt.trop_option == LUMO_TROPOPT_ESTG) {
      sink.line("$TRPG,%d,%.3f,%d,%d,%.5f,%.5f,%.5f,%.5f\n", t.week, t.tow, st, 1, state(i + 1), state(i + 2),
                sd(i + 1), sd(i + 2));
    }
  }
  if (opt.iono_option != LUMO_IONOOPT_EST) return;
  for (int s = 1; s <= LUMO_MAXSAT; ++s) {
    const LUMO_SSAT_S& ss = rtk->ssat[s - 1];
    const int i = l.iono(s);
    if (!ss.valid || rtk->x[i] == 0.0) continue;
    char id[16];
    LUMO_satno2id(s, id);
    sink.line("$ION,%d,%.3f,%d,%s,%.1f,%.1f,%.4f,%.4f\n", t.week, t.tow, st, id, degrees(ss.az_el[0]),
              degrees(ss.az_el[1]), state(i), sd(i));
  }
}

}  // namespace lumo::engine

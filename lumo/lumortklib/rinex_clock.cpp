#include "rinex_clock.hpp"

#include "lumo_rinex.h"
#include "rinex_arrays.hpp"
#include "rinex_fields.hpp"
#include "rinex_header.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace lumo::rinex {
namespace {

constexpr int kGrowth = 1024;
constexpr double kSameTime = 1e-9;
constexpr int kEpochColumn = 8;
constexpr int kEpochWidth = 26;
constexpr int kIdColumn = 3;
constexpr int kIdChars = 4;
constexpr int kBiasColumn = 40;
constexpr int kDeviationColumn = 60;
constexpr int kValueWidth = 19;

bool same_time(const LUMO_TIME_S& a, const LUMO_TIME_S& b) { return std::fabs(LUMO_timediff(a, b)) <= kSameTime; }

}  // namespace

int readrnxclk(LineReader& lines, const char* opt, int index, LUMO_NAV_S* nav) {
  LUMO_trace(3, "readrnxclk: index=%d\n", index);
  if (!nav) return 0;
  const int systems = selected_systems(opt);
  while (lines.next()) {
    const char* line = lines.text();
    const int size = lines.size();
    LUMO_TIME_S time;
    if (epoch_field(line, kEpochColumn, kEpochWidth, &time) != EpochField::kTime) {
      LUMO_trace(2, "rinex clk invalid epoch: %34.34s\n", line);
      continue;
    }
    if (std::strncmp(line, "AS", 2) != 0) continue;
    char id[kIdChars + 1];
    field_text(line, size, kIdColumn, kIdChars, id, sizeof(id));
    const int sat = LUMO_satid2no(id);
    if (!sat || !(LUMO_satsys(sat, nullptr) & systems)) continue;

    if (!make_room(nav->pclk, nav->nc, nav->ncmax, nav->ncmax + kGrowth)) {
      LUMO_trace(1, "readrnxclk malloc error: nmax=%d\n", nav->ncmax + kGrowth);
      return -1;
    }
    if (nav->nc <= 0 || !same_time(time, nav->pclk[nav->nc - 1].time)) {
      LUMO_PCLK_S& added = nav->pclk[nav->nc++];
      std::memset(&added, 0, sizeof(added));
      added.time = time;
      added.index = index;
    }
    LUMO_PCLK_S& last = nav->pclk[nav->nc - 1];
    last.clk[sat - 1] = field_number(line, size, kBiasColumn, kValueWidth);
    last.std[sat - 1] = static_cast<float>(field_number(line, size, kDeviationColumn, kValueWidth));
  }
  return nav->nc > 0;
}

void combpclk(LUMO_NAV_S* nav) {
  LUMO_trace(3, "combpclk: nc=%d\n", nav->nc);
  if (nav->nc <= 0) return;
  // Stable, so that epochs repeated within one file also merge in file order.
  std::stable_sort(nav->pclk, nav->pclk + nav->nc,
                   [](const LUMO_PCLK_S& a, const LUMO_PCLK_S& b) { return LUMO_cmp_time_index(&a, &b) < 0; });
  int current = 0;
  for (int j = 1; j < nav->nc; ++j) {
    LUMO_PCLK_S& next = nav->pclk[j];
    if (same_time(nav->pclk[current].time, next.time)) {
      for (int k = 0; k < LUMO_MAXSAT; ++k) {
        if (next.clk[k] == 0.0) continue;
        nav->pclk[current].clk[k] = next.clk[k];
        nav->pclk[current].std[k] = next.std[k];
      }
    } else if (++current < j) {
      nav->pclk[current] = next;
    }
  }
  const int count = current + 1;
  void* shrunk = std::realloc(nav->pclk, sizeof(LUMO_PCLK_S) * static_cast<size_t>(count));
  if (!shrunk) {
    release(nav->pclk, nav->nc, nav->ncmax);
    LUMO_trace(1, "combpclk malloc error nc=%d\n", count);
    return;
  }
  nav->pclk = static_cast<LUMO_PCLK_S*>(shrunk);
  nav->nc = nav->ncmax = count;
}

}  // namespace lumo::rinex

extern "C" LUMO_EXPORT int LUMO_cmp_time_index(const void* a, const void* b) {
  const auto* p = static_cast<const LUMO_PCLK_S*>(a);
  const auto* q = static_cast<const LUMO_PCLK_S*>(b);
  const double diff = LUMO_timediff(p->time, q->time);
  if (diff < -1e-9) return -1;
  if (diff > 1e-9) return 1;
  return p->index - q->index;
}

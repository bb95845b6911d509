// Base residuals interpolated in time: a base epoch that arrives with the rover's (within 0.025 s) is held for
// the whole process; a later base epoch that does not match the rover's time is carried to it linearly from
// the held one. One engine at a time may use this.
#include "relative.hpp"

#include <algorithm>
#include <cmath>

namespace lumo::engine {
namespace {

struct HeldBase {
  LUMO_OBS_DATA_S obs[LUMO_MAXOBS];
  int n = 0;
};

HeldBase& held() {
  static HeldBase base;
  return base;
}

}  // namespace

double interpolate_base(RelativeEpoch& ep) {
  const LUMO_OBS_DATA_S* base = ep.obs + ep.nu;
  const LUMO_TIME_S rover_time = ep.obs[0].time;
  const double tt = LUMO_timediff(rover_time, base[0].time);
  HeldBase& h = held();
  if (h.n == 0 || std::fabs(tt) < kSameEpoch) {
    h.n = std::min(ep.nr, LUMO_MAXOBS);
    std::copy_n(base, h.n, h.obs);
    return tt;
  }
  const double ttb = LUMO_timediff(rover_time, h.obs[0].time);
  if (std::fabs(ttb) > 2.0 * ep.opt.max_age || ttb == tt) return tt;

  Satellites sats;
  sats.compute(rover_time, h.obs, h.n, ep.nav, ep.opt.eph_option);
  ZeroDifferences res;
  res.resize(h.n, ep.layout.nf);
  if (!zero_differences(ep, 1, h.obs, h.n, sats, ep.rtk->base_pos_vel, res, 0)) return tt;
  const int width = 2 * ep.layout.nf;
  for (int i = 0; i < ep.nr; ++i) {
    const int j = static_cast<int>(std::find_if(h.obs, h.obs + h.n, [&](const LUMO_OBS_DATA_S& o) {
                                     return o.sat == base[i].sat;
                                   }) - h.obs);
    if (j >= h.n) continue;
    double* p = ep.res.y.data() + static_cast<size_t>(ep.nu + i) * width;
    const double* q = res.y.data() + static_cast<size_t>(j) * width;
    for (int k = 0; k < width; ++k) p[k] = p[k] == 0.0 || q[k] == 0.0 ? 0.0 : (ttb * p[k] - tt * q[k]) / (ttb - tt);
  }
  return std::fabs(ttb) > std::fabs(tt) ? ttb : tt;
}

}  // namespace lumo::engine

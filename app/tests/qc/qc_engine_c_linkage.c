/* Compiled as C11: the engine's entry header is plain C, and its routines link
 * under their C names with exactly these signatures. */
#include <stddef.h>

#include "qc_engine.h"

int qc_engine_c_linkage(void) {
  void (*init)(const char*) = nolvex_gnssInit;
  int (*epoch)(int, const struct obs_set*, const struct nav_data*, const double*, const double*,
               struct qc_result_block*) = nolvex_rtcmQC;
  void (*reference)(struct qc_state*, const struct obs_record*, int, int, const struct nav_data*,
                    const struct sat_states*, struct qc_result_block*) = nolvex_qc;
  void (*zero)(struct qc_state*, const struct obs_record*, int, int, const struct nav_data*, const struct sat_states*,
               struct qc_result_block*) = nolvex_zero_qc;
  gtime (*bdt2gpst_of)(gtime) = nolvex_bdt2gpst;
  gtime (*bdt_week)(int, double) = nolvex_bdt2time;
  gtime (*gps_week)(int, double) = nolvex_gpst2time;
  int32_t (*to_utc)(double, struct utc_time*) = nolvex_gpsTimeToUtcTime;
  double (*to_gps)(const struct utc_time*, double*) = nolvex_utcTimeToGpsTime;
  _Static_assert(sizeof(struct utc_time) == 10, "calendar record layout");
  _Static_assert(sizeof(gtime) == 16, "time record layout");

  /* One call through each kind of argument: a week converter and a calendar
   * round trip. */
  const gtime t = gps_week(2244, 36000.5);
  struct utc_time utc;
  const int32_t ms = to_utc(t.time + t.sec, &utc);
  double back = 0.0;
  to_gps(&utc, &back);
  return init && epoch && reference && zero && bdt2gpst_of && bdt_week && ms == 500 && back == t.time + t.sec;
}

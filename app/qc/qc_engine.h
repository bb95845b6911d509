/* The quality-check engine's entry: one run per nolvex_gnssInit (the .qc output
 * path), then nolvex_rtcmQC per epoch of rover records followed by base
 * records; the two checks it runs; the time converters the analysis uses while
 * it builds ephemerides. Plain C, so that outside callers can drive the
 * exported engine.
 *
 * The engine keeps process-wide state and is not reentrant: keep every call on
 * one thread at a time. */
#pragma once

#include <stdint.h>

#include "qc_export.h"
#include "qc_gtime.h"

struct obs_set;
struct obs_record;
struct nav_data;
struct qc_state;
struct sat_states;
struct qc_result_block;

/* A UTC calendar time with milliseconds. */
struct utc_time {
  uint16_t year;
  uint8_t month, day, hour, minute, second;
  uint16_t millisecond;
};

#ifdef __cplusplus
extern "C" {
#endif

/* Starts a run: clears the engine's state and the zero-baseline history, takes
 * the default options and opens the result channel on `path` (time keywords
 * expanded; standard error when it cannot be created). */
QC_EXPORT void nolvex_gnssInit(const char* path);
/* One epoch: flag nonzero checks the rover against the reference station, 0 is
 * the zero-baseline check. The rover records (rcv 1) come first, then the base
 * records (rcv 2); later records are ignored. base_pos and true_pos are ECEF
 * (m); result, cleared by the caller, receives the per-satellite values. Always
 * 0. */
QC_EXPORT int nolvex_rtcmQC(int flag, const struct obs_set* obs, const struct nav_data* nav, const double* base_pos,
                            const double* true_pos, struct qc_result_block* result);
QC_EXPORT void nolvex_qc(struct qc_state* state, const struct obs_record* obs, int rover_count, int base_count,
                         const struct nav_data* nav, const struct sat_states* states, struct qc_result_block* result);
QC_EXPORT void nolvex_zero_qc(struct qc_state* state, const struct obs_record* obs, int rover_count, int base_count,
                              const struct nav_data* nav, const struct sat_states* states,
                              struct qc_result_block* result);

QC_EXPORT gtime nolvex_bdt2gpst(gtime t);
QC_EXPORT gtime nolvex_bdt2time(int week, double sec);
QC_EXPORT gtime nolvex_gpst2time(int week, double sec);
/* t: GPS seconds since 1970 with their fraction. Fills `out` with UTC, rounded
 * to the millisecond (a fraction that rounds to 1000 ms carries into the
 * seconds), and returns the milliseconds. */
QC_EXPORT int32_t nolvex_gpsTimeToUtcTime(double t, struct utc_time* out);
/* The GPS seconds since 1970 of a UTC calendar time, also stored in *out. */
QC_EXPORT double nolvex_utcTimeToGpsTime(const struct utc_time* in, double* out);

#ifdef __cplusplus
} /* extern "C" */
#endif

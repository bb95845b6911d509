// Time systems of the quality-check toolkit over its 32-bit time record: calendar, GPS, Galileo and BeiDou
// weeks, UTC through the writable leap-second table, sidereal time and the computer's clock with an offset.
//
// Part of the engine's interface: these plain names clash with others (see qc_toolkit.h); include only in the
// engine and in the analysis that drives it.
#pragma once

#include "qc_export.h"
#include "qc_records.h"

inline constexpr int kQcLeapRows = 20;      // newest first, ended by the first row whose year is not above 0
inline constexpr int kQcLeapColumns = 7;    // {year, month, day, hour, minute, second, UTC - GPS}
inline constexpr int kQcTimeTextSize = 64;  // time2str writes at most this many bytes
inline constexpr double kQcMsPerSecond = 1000.0;

extern "C" {

QC_EXPORT extern double leaps[kQcLeapRows][kQcLeapColumns];
QC_EXPORT extern double g_leap_seconds;  // above 0: GPS - UTC in seconds, instead of the table

QC_EXPORT gtime epoch2time(const double* ep);
QC_EXPORT void time2epoch(gtime t, double* ep);
QC_EXPORT gtime timeadd(gtime t, double sec);
QC_EXPORT double timediff(gtime t1, gtime t2);
QC_EXPORT gtime gpst2time(int week, double sec);
QC_EXPORT double time2gpst(gtime t, int* week);
QC_EXPORT gtime gst2time(int week, double sec);
QC_EXPORT double time2gst(gtime t, int* week);
QC_EXPORT gtime bdt2time(int week, double sec);
QC_EXPORT double time2bdt(gtime t, int* week);
QC_EXPORT gtime gpst2bdt(gtime t);
QC_EXPORT gtime bdt2gpst(gtime t);
QC_EXPORT gtime gpst2utc(gtime t);
QC_EXPORT gtime utc2gpst(gtime t);
// Replaces the leap table from a file of rows "y m d h m s utc-gps" (newest first, '#' comments) or, when it
// holds none, of the published TAI-UTC list since 1980. 1 replaced, 0 (table kept) no file or no row.
QC_EXPORT int read_leaps(const char* file);
QC_EXPORT void time2str(gtime t, char* s, int n);  // s holds kQcTimeTextSize bytes
QC_EXPORT char* time_str(gtime t, int n);          // the same text in one static buffer
QC_EXPORT int str2time(const char* s, int i, int n, gtime* t);
QC_EXPORT double time2doy(gtime t);
QC_EXPORT double utc2gmst(gtime t, double ut1_utc);
QC_EXPORT gtime timeget(void);
QC_EXPORT void timeset(gtime t);
QC_EXPORT void timereset(void);
QC_EXPORT int adjgpsweek(int week);
QC_EXPORT int screent(gtime time, gtime ts, gtime te, double tint);
QC_EXPORT uint32_t tickget(void);
QC_EXPORT void sleepms(int ms);

}  // extern "C"

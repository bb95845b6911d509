// Time systems of the quality-check toolkit over its 32-bit time record: calendar, GPS, Galileo and BeiDou
// weeks, UTC through the writable leap-second table, sidereal time and the computer's clock with an offset.
//
// Part of the engine's interface: these plain names clash with others (see qc_toolkit.h); include only in the
// engine and in the analysis that drives it.
#pragma once

#include "qc_records.h"

inline constexpr int kQcLeapRows = 20;      // newest first, ended by the first row whose year is not above 0
inline constexpr int kQcLeapColumns = 7;    // {year, month, day, hour, minute, second, UTC - GPS}
inline constexpr int kQcTimeTextSize = 64;  // time2str writes at most this many bytes

extern "C" {

extern double leaps[kQcLeapRows][kQcLeapColumns];
extern double g_leap_seconds;  // above 0: GPS - UTC in seconds, instead of the table

gtime epoch2time(const double* ep);
void time2epoch(gtime t, double* ep);
gtime timeadd(gtime t, double sec);
double timediff(gtime t1, gtime t2);
gtime gpst2time(int week, double sec);
double time2gpst(gtime t, int* week);
gtime gst2time(int week, double sec);
double time2gst(gtime t, int* week);
gtime bdt2time(int week, double sec);
double time2bdt(gtime t, int* week);
gtime gpst2bdt(gtime t);
gtime bdt2gpst(gtime t);
gtime gpst2utc(gtime t);
gtime utc2gpst(gtime t);
// Replaces the leap table from a file of rows "y m d h m s utc-gps" (newest first, '#' comments) or, when it
// holds none, of the published TAI-UTC list since 1980. 1 replaced, 0 (table kept) no file or no row.
int read_leaps(const char* file);
void time2str(gtime t, char* s, int n);  // s holds kQcTimeTextSize bytes
char* time_str(gtime t, int n);          // the same text in one static buffer
int str2time(const char* s, int i, int n, gtime* t);
double time2doy(gtime t);
double utc2gmst(gtime t, double ut1_utc);
gtime timeget(void);
void timeset(gtime t);
void timereset(void);
int adjgpsweek(int week);
int screent(gtime time, gtime ts, gtime te, double tint);
uint32_t tickget(void);
void sleepms(int ms);

}  // extern "C"

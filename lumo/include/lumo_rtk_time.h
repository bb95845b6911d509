/* Time systems of lumo's positioning base: calendar epochs, GPS and BeiDou weeks, leap seconds, the computer
 * clock and time texts.
 *
 * Calendar epochs are double[6] {year, month, day, hour, minute, second with fraction}. Times before
 * 1970 or from 2100 on are out of range: LUMO_epoch2time gives the zero time for them. A NULL pointer
 * argument gives the zero time, 0 or -1 as the routine's failure result. */
#ifndef LUMO_RTK_TIME_H
#define LUMO_RTK_TIME_H

#include "lumo_rtk_records.h"

/* Buffer size LUMO_time2str needs for any time and any number of decimals. */
#define LUMO_TIME_STR_SIZE 64

LUMO_BEGIN_DECLS

/* Calendar epoch to time: zero time for a year outside 1970-2099, a month outside 1-12, or a day, hour,
 * minute or second that is not a number of at most 1e9. */
LUMO_EXPORT LUMO_TIME_S LUMO_epoch2time(const double* ep);
LUMO_EXPORT void LUMO_time2epoch(LUMO_TIME_S t, double* ep);

/* t + sec with the fraction kept in [0, 1); a sec that is not a finite number leaves t unchanged. */
LUMO_EXPORT LUMO_TIME_S LUMO_timeadd(LUMO_TIME_S t, double sec);
/* t1 - t2 in seconds. */
LUMO_EXPORT double LUMO_timediff(LUMO_TIME_S t1, LUMO_TIME_S t2);

/* GPS week (from 1980-01-06) and seconds of week; seconds outside +-1e9 count as 0. time2gpst stores the
 * week through `week` when it is not NULL and returns the seconds of week. */
LUMO_EXPORT LUMO_TIME_S LUMO_gpst2time(int week, double sec);
LUMO_EXPORT double LUMO_time2gpst(LUMO_TIME_S t, int* week);
/* BeiDou week (from 2006-01-01) and seconds of week, in BeiDou time. */
LUMO_EXPORT LUMO_TIME_S LUMO_bdt2time(int week, double sec);
LUMO_EXPORT double LUMO_time2bdt(LUMO_TIME_S t, int* week);
/* GPS time to BeiDou time (14 s earlier) and back. */
LUMO_EXPORT LUMO_TIME_S LUMO_gpst2bdt(LUMO_TIME_S t);
LUMO_EXPORT LUMO_TIME_S LUMO_bdt2gpst(LUMO_TIME_S t);
/* GPS time and UTC by the library's leap-second table (1981-07-01 -1 s ... 2017-01-01 -18 s); times before
 * the first leap second are returned unchanged, as is the zero time by LUMO_gpst2utc. */
LUMO_EXPORT LUMO_TIME_S LUMO_gpst2utc(LUMO_TIME_S t);
LUMO_EXPORT LUMO_TIME_S LUMO_utc2gpst(LUMO_TIME_S t);

/* UTC of the computer clock (millisecond resolution) plus the process-wide offset. LUMO_timeset makes later
 * calls return t plus the time elapsed since; LUMO_timereset sets the offset back to 0. Safe from any thread. */
LUMO_EXPORT LUMO_TIME_S LUMO_timeget(void);
LUMO_EXPORT void LUMO_timeset(LUMO_TIME_S t);
LUMO_EXPORT void LUMO_timereset(void);

/* Full week numbers from a 10-bit GPS week or a 13-bit BeiDou week, resolved against the computer clock
 * (through LUMO_timeget). */
LUMO_EXPORT int LUMO_adjgpsweek(int week);
LUMO_EXPORT int LUMO_adjbdtweek(int week);

/* Milliseconds of a monotonic tick (wraps at 2^32); a sleep of ms milliseconds, 1 ms for anything below 5. */
LUMO_EXPORT uint32_t LUMO_tickget(void);
LUMO_EXPORT void LUMO_sleepms(int ms);

/* "yyyy/mm/dd hh:mm:ss.sss" with n decimals (clamped to 0-12, no point for 0) into s, which must hold
 * LUMO_TIME_STR_SIZE bytes; a fraction within half a unit of the last decimal of the next second carries
 * into it. Returns the number of characters written, 0 for a NULL s. */
LUMO_EXPORT int LUMO_time2str(LUMO_TIME_S t, char* s, int n);
/* The same text in a buffer of the calling thread, valid until that thread's next call. */
LUMO_EXPORT char* LUMO_time_str(LUMO_TIME_S t, int n);

/* Six numbers (year, month, day, hour, minute, second) from n characters of s starting at index i into t
 * (D or d read as the exponent letter E); a year below 100 is 2000+ below 80, else 1900+. Returns 0, or -1 when fewer than six numbers are read or
 * i lies outside the text or i or n is above 255 (t is then untouched). The numbers go to LUMO_epoch2time as
 * read: an impossible date such as 29 February 2023 gives the time it rolls into, and a year outside 1970-2099
 * or a month outside 1-12 the zero time, both with result 0; the RINEX readers refuse such epochs. */
LUMO_EXPORT int LUMO_str2time(const char* s, int i, int n, LUMO_TIME_S* t);

/* 1 when t passes the screen, else 0: an interval above 0 keeps GPS times of week within 25 ms of a multiple
 * of it; a set ts keeps t no earlier than ts - 25 ms, a set te keeps t earlier than te + 25 ms. */
LUMO_EXPORT int LUMO_screent(LUMO_TIME_S t, LUMO_TIME_S ts, LUMO_TIME_S te, double tint);

LUMO_END_DECLS

#endif

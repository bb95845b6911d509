// Times as one double: seconds since 1970-01-01 00:00:00 of the toolkit's time record, whole seconds plus
// fraction; and the split of a number into groups of two decimal digits.
#pragma once

double epoch2sec(const double* ep);            // calendar epoch {y, m, d, h, m, s}
double gpst2utc_sec(double t);                 // GPS time to UTC
void sec2epoch(double t, double* ep);
void sec2str(double t, char* s, int n);        // time2str with n decimals; s holds 64 bytes
// groups[i] = the i-th group of two decimal digits of x, counted so that the last group holds the units:
// 235959 with count 3 gives {23, 59, 59}; a fraction of x is dropped.
void split_base100(double x, double* groups, int count);

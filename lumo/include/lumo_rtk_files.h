/* Files, text columns, paths, external programs and trace of lumo's positioning base.
 *
 * Paths are at most LUMO_PATH_SIZE - 1 characters; every out buffer below must hold LUMO_PATH_SIZE bytes.
 * External programs (gzip, tar, crx2rnx) are found on the PATH's absolute folders only and started directly
 * with argument vectors: no shell sees a file name. */
#ifndef LUMO_RTK_FILES_H
#define LUMO_RTK_FILES_H

#include "lumo_rtk_records.h"

#define LUMO_PATH_SIZE 1024
#define LUMO_TEXT_COLUMNS_MAX 255 /* LUMO_str2num / LUMO_str2time read at most this many characters */

LUMO_BEGIN_DECLS

/* The number in n characters of s starting at index i (D or d read as the exponent letter E); 0.0 when the
 * columns hold no number, i is negative or beyond the text, or n is above 255. */
LUMO_EXPORT double LUMO_str2num(const char* s, int i, int n);

/* Copies the template path into rpath replacing "%r"/"%b" by the rover/base names (when not empty), then
 * the time keywords %ha %hb %hc (hour floored to 3, 6, 12), %Y %y %m %d %h %M %S, %n (day of year), %W (GPS
 * week), %D (GPS day of week), %H (hour letter a-x), %t (minute floored to 15). Returns 1 when something was
 * replaced, 0 when nothing was (or the template holds no '%'), -1 when time keywords meet an unset time or
 * the result exceeds LUMO_PATH_SIZE - 1 characters (rpath then holds it cut there). */
LUMO_EXPORT int LUMO_reppath(const char* path, char* rpath, LUMO_TIME_S time, const char* rov, const char* base);
/* Expands the wild cards '*' and '?' of the path's last element ('/' or '\\' separate) into at most nmax
 * names of files (folders skipped) in paths[i] (LUMO_PATH_SIZE bytes each), with the folder part as given,
 * sorted byte-wise. No match gives the path itself and 1. Returns the number of names. */
LUMO_EXPORT int LUMO_expath(const char* path, char* paths[], int nmax);
/* Runs a command line: blanks separate words, a double-quoted stretch is one word without its quotes; the
 * first word is the program. Returns its exit status, -1 when the line is empty or over 1023 characters,
 * the program cannot be started, or it does not exit normally. */
LUMO_EXPORT int LUMO_execcmd(const char* cmd);
/* Uncompresses by extension: .z/.Z/.gz/.GZ/.zip/.ZIP with gzip, then .tar with tar in the file's folder, or a
 * compact RINEX name (.crx/.CRX, or a 4-character extension ending in d/D) with crx2rnx. Writes the output
 * name into uncfile. Returns 1 when an uncompressed copy was written (the caller removes it), 0 when the file
 * is not compressed, -1 on failure (partial outputs deleted; also when a program is missing). */
LUMO_EXPORT int LUMO_rtk_uncompress(const char* file, char* uncfile);

/* Trace output is absent from lumo: these accept their arguments and write nothing. */
LUMO_EXPORT void LUMO_traceopen(const char* file);
LUMO_EXPORT void LUMO_traceclose(void);
LUMO_EXPORT void LUMO_tracelevel(int level);
LUMO_EXPORT void LUMO_trace(int level, const char* format, ...);
LUMO_EXPORT void LUMO_tracet(int level, const char* format, ...);
LUMO_EXPORT void LUMO_tracemat(int level, const double* A, int n, int m, int p, int q);
LUMO_EXPORT void LUMO_traceobs(int level, const LUMO_OBS_DATA_S* obs, int n);
LUMO_EXPORT void LUMO_tracenav(int level, const LUMO_NAV_S* nav);
LUMO_EXPORT void LUMO_tracegnav(int level, const LUMO_NAV_S* nav);
LUMO_EXPORT void LUMO_tracehnav(int level, const LUMO_NAV_S* nav);
LUMO_EXPORT void LUMO_tracepeph(int level, const LUMO_NAV_S* nav);
LUMO_EXPORT void LUMO_tracepclk(int level, const LUMO_NAV_S* nav);
LUMO_EXPORT void LUMO_traceb(int level, const uint8_t* p, int n);

LUMO_END_DECLS

#endif

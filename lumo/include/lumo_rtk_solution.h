/* Solutions as NMEA 0183 sentences and as lines of solution text with their header and option comments, the
 * solution output options, the solution buffer that gathers solutions from a stream of solution text, and the
 * readers of solution files and solution status files.
 *
 * NMEA writers: each writes NUL-terminated text into the caller's buffer and returns the characters written
 * (the NUL not counted). Every sentence ends with "*hh" CR LF and is at most LUMO_NMEA_MAXLEN - 1 characters:
 * one whose fields would be longer (only absurd values do that) is cut before its checksum. The buffer must
 * hold the call's worst case, in bytes with the NUL:
 *   GGA, RMC (both sets)   LUMO_NMEA_MAXLEN
 *   GSA                    LUMO_NMEA_GSA_MAX     (one sentence per system group)
 *   GSV                    LUMO_NMEA_GSV_MAX     (per group at most 36 satellites, 9 sentences)
 *   GSV from observations  LUMO_NMEA_GSV_EX_MAX(n) for n observations (per signal slot and group one sentence
 *                          per four satellites)
 * The GGA and RMC writers use the talker "GN"; GSA and GSV use one talker per system group: GPS and SBAS "GP",
 * GLONASS "GL", Galileo "GA", BeiDou "GB", QZSS "GQ", NavIC "GI". Satellite numbers are the PRNs, SBAS minus 87,
 * GLONASS plus 64 and QZSS minus 192.
 *
 * No writer prints a number that is not finite. GGA and RMC write a solution without a position to write (a
 * position or time that is not finite, or a position so far out that no finite latitude, longitude and height
 * follow), or with another number they would print that is not finite (an age, a speed), as one without status;
 * GSA writes it without a fix.
 *
 * The RMC writers remember the last course of a solution moving at 1 m/s or more, each writer its own, for the
 * life of the process (only from a sentence they write): write RMC sentences from one thread at a time. */
#ifndef LUMO_RTK_SOLUTION_H
#define LUMO_RTK_SOLUTION_H

#include "lumo_rtk_engine.h"
#include "lumo_rtk_time.h"

#include <stdio.h>

#define LUMO_NMEA_MAXLEN 128    /* bytes of one sentence with its NUL */
#define LUMO_NMEA_GROUPS 6      /* system groups of GSA and GSV */
#define LUMO_NMEA_GSV_GROUP_SENTENCES 9
#define LUMO_NMEA_GSA_MAX (LUMO_NMEA_GROUPS * (LUMO_NMEA_MAXLEN - 1) + 1)
#define LUMO_NMEA_GSV_MAX (LUMO_NMEA_GROUPS * LUMO_NMEA_GSV_GROUP_SENTENCES * (LUMO_NMEA_MAXLEN - 1) + 1)
#define LUMO_NMEA_GSV_EX_MAX(n) \
  (LUMO_NSLOT * (((n) + 3 * LUMO_NMEA_GROUPS) / 4) * (LUMO_NMEA_MAXLEN - 1) + 1)

#define LUMO_SOL_LINE_SIZE 8192 /* line assembly buffer of the solution buffer: 8191 characters and a NUL */
#define LUMO_SOLOPT_TEXT_SIZE 64
#define LUMO_SOLBUF_GROWTH 8192 /* first allocation of a growing solution buffer */
#define LUMO_FORMAT_NAMES 32    /* entries of LUMO_formatstrs */

LUMO_BEGIN_DECLS

/* Solution output options. */
typedef struct LUMO_SOLOPT_S {
  int pos_format;              /* 0 lat/lon/height, 1 ECEF, 2 east/north/up, 3 NMEA, 4 status, 5 position list */
  int time_system;             /* 0 GPS time, 1 UTC, 2 JST */
  int time_format;             /* 0 week and seconds, 1 calendar date and time */
  int time_decimals;           /* decimals of the seconds, 0-20 */
  int deg_format;              /* 0 decimal degrees, 1 degrees, minutes and seconds */
  int out_head;                /* non-zero: header begins with the legend line */
  int out_opt;                 /* write processing options */
  int out_vel;                 /* non-zero: velocity columns follow */
  int datum;                   /* 0 WGS84, 1 Tokyo */
  int height;                  /* 0 ellipsoidal, 1 geodetic */
  int geoid;                   /* geoid model */
  int sol_static;              /* static solution output */
  int stat_level;              /* solution status level */
  int trace_level;
  double nmea_interval[2];     /* s: [0] RMC and GGA, [1] GSA and GSV; negative none, 0 every solution */
  char separator[LUMO_SOLOPT_TEXT_SIZE]; /* field separator: empty one blank, "\t" (two characters) a tab */
  char program[LUMO_SOLOPT_TEXT_SIZE];
  double max_sol_std;          /* m: above 0, solutions with a larger position deviation are not written */
} LUMO_SOLOPT_S;

/* Solutions, as a growing array or a ring of fixed capacity (which holds at most capacity - 1). */
typedef struct LUMO_SOLBUF_S {
  int count;                   /* solutions held */
  int capacity;                /* records allocated */
  int cyclic;                  /* non-zero: ring */
  int start, end;              /* ring: oldest record, place of the next one */
  LUMO_TIME_S time;            /* the last time decoded from the stream: dates GGA sentences */
  LUMO_SOL_S* data;
  double ref_pos[3];           /* reference (base) position, ECEF m */
  char line[LUMO_SOL_LINE_SIZE]; /* the line being assembled */
  int line_len;
} LUMO_SOLBUF_S;

/* Defaults of the solution output options: latitude/longitude/height in decimal degrees under GPS time as
 * calendar text with 3 decimals, the legend line, a blank separator. */
LUMO_EXPORT extern const LUMO_SOLOPT_S LUMO_solopt_default;
/* Names of stream formats, then NULL entries. */
LUMO_EXPORT extern const char* const LUMO_formatstrs[LUMO_FORMAT_NAMES];

LUMO_EXPORT int LUMO_outnmea_gga(char* buff, const LUMO_SOL_S* sol);
LUMO_EXPORT int LUMO_outnmea_rmc(char* buff, const LUMO_SOL_S* sol);
/* Sentences for the valid satellites of ssat (LUMO_MAXSAT entries), at most 12 per group. */
LUMO_EXPORT int LUMO_outnmea_gsa(char* buff, const LUMO_SOL_S* sol, const LUMO_SSAT_S* ssat);
/* Sentences for the satellites of ssat above the horizon, at most 36 per group. */
LUMO_EXPORT int LUMO_outnmea_gsv(char* buff, const LUMO_SOL_S* sol, const LUMO_SSAT_S* ssat);
/* As the standard writers, except that a solution without status still writes its UTC time. */
LUMO_EXPORT int LUMO_outnmea_gga_ex(char* buff, const LUMO_SOL_S* sol);
LUMO_EXPORT int LUMO_outnmea_rmc_ex(char* buff, const LUMO_SOL_S* sol);
LUMO_EXPORT int LUMO_outnmea_gsa_ex(char* buff, const LUMO_SOL_S* sol, const LUMO_SSAT_S* ssat);
/* Sentences per system group and signal slot for the observations with a signal in that slot, closed by the
 * slot's signal id; directions and signal strength from ssat. sol is not read. */
LUMO_EXPORT int LUMO_outnmea_gsv_ex(char* buff, const LUMO_SOL_S* sol, const LUMO_SSAT_S* ssat,
                                    const LUMO_OBS_DATA_S* obs, int n);

/* Empties the buffer (its time is kept); a ring allocates max(capacity, 2) records at once, an array on the
 * first addition. Release with LUMO_freesolbuf. */
LUMO_EXPORT void LUMO_initsolbuf(LUMO_SOLBUF_S* solbuf, int cyclic, int capacity);
LUMO_EXPORT void LUMO_freesolbuf(LUMO_SOLBUF_S* solbuf);
/* 1 when the solution was added (a full ring drops its oldest), 0 when it could not be. */
LUMO_EXPORT int LUMO_addsol(LUMO_SOLBUF_S* solbuf, const LUMO_SOL_S* sol);
/* The solution at index (0 the oldest), NULL outside 0 .. count - 1. */
LUMO_EXPORT LUMO_SOL_S* LUMO_getsol(LUMO_SOLBUF_S* solbuf, int index);
/* Feeds one byte of solution text. At the end of a line (LF, or 8191 characters) the line is decoded: GGA, RMC
 * and ZDA sentences (a GGA sentence needs a date from an earlier RMC or ZDA sentence, or a time the caller
 * set); "$POS" status lines; "ref pos" and "slave pos" comments, which set ref_pos; position lines in the
 * format, time system and separator of opt (NULL: LUMO_solopt_default), their time as calendar text or as
 * week and seconds. A line holding a number that is not finite ("nan", "inf" or one beyond the range of double),
 * values that overflow the solution record's fields (a variance, a float), a negative standard deviation, an ECEF
 * position from which no finite latitude, longitude and height follow, or a date or time outside the calendar (a
 * day beyond its month's length, leap years counted), decodes to nothing and leaves the stream's date as it was;
 * a reference position of that kind is not taken either. In a "$POS"
 * line a negative value where a deviation goes leaves that variance 0 (the relative engine's status lines hold
 * the fixed position there). A decoded
 * solution whose time passes LUMO_screent (ts, te, tint) and whose status equals qflag (0: any) is added.
 * Returns 1 when a solution was added, -1 for a line beginning "$_DISCONNECT", else 0. */
LUMO_EXPORT int LUMO_inputsol(uint8_t data, LUMO_TIME_S ts, LUMO_TIME_S te, double tint, int qflag,
                              const LUMO_SOLOPT_S* opt, LUMO_SOLBUF_S* solbuf);

/* Solution text.
 *
 * Writers: each writes NUL-terminated text into the caller's buffer and returns the characters written (the
 * NUL not counted); the file variants format into a buffer of LUMO_SOLFILE_BUFFER bytes and write it with one
 * block write. Solution lines, headers and option comments end with CR LF. The separator of opt is used as
 * given, except that an empty one writes a blank and the two characters backslash and "t" write a tab.
 * Standard deviations are the roots of the variances (0 for a negative variance or one that is not a number);
 * covariance columns are the signed roots (the root of the magnitude with the sign of the value, 0 for a value
 * that is not a number). A NULL opt writes with LUMO_solopt_default. The buffer must hold the call's worst case
 * in bytes with the NUL, for any values and a separator of 63 characters:
 *   LUMO_outsols      LUMO_SOLTEXT_MAX   (one line; an NMEA solution an RMC and a GGA sentence)
 *   LUMO_outsolheads  LUMO_SOLHEAD_MAX
 *   LUMO_outsolexs    LUMO_SOLEX_MAX     (GSA and GSV sentences)
 *   LUMO_outprcopts   LUMO_PRCOPT_TEXT_MAX
 * A line's worst case: the time text, then per column a separator and a number: a double printed with a fixed
 * point takes up to LUMO_STAT_NUMBER_MAX characters (positions, heights, velocities: at most 6 in a line), any
 * other column (degrees, status, values held in floats) up to LUMO_SOL_NARROW_MAX. */
#define LUMO_SOLFILE_BUFFER 8192
#define LUMO_SOL_NARROW_MAX 48
#define LUMO_SOL_SEPARATOR_MAX (LUMO_SOLOPT_TEXT_SIZE - 1)
#define LUMO_SOL_COLUMNS 26       /* columns after the time in the widest line */
#define LUMO_SOL_WIDE_COLUMNS 6   /* of them printed from doubles */
#define LUMO_SOLTEXT_MAX                                                                                      \
  (LUMO_TIME_STR_SIZE + LUMO_SOL_COLUMNS * LUMO_SOL_SEPARATOR_MAX + LUMO_SOL_WIDE_COLUMNS * LUMO_STAT_NUMBER_MAX + \
   (LUMO_SOL_COLUMNS - LUMO_SOL_WIDE_COLUMNS) * LUMO_SOL_NARROW_MAX + 3)
#define LUMO_SOL_TITLE_MAX 16     /* characters of a column title */
#define LUMO_SOL_LEGEND_MAX 128   /* characters of the legend line */
#define LUMO_SOLHEAD_MAX                                                                                   \
  (LUMO_SOL_LEGEND_MAX + LUMO_TIME_STR_SIZE + (LUMO_SOL_COLUMNS + 1) * (LUMO_SOL_SEPARATOR_MAX + LUMO_SOL_TITLE_MAX) + 3)
#define LUMO_SOLEX_MAX (LUMO_NMEA_GSA_MAX + LUMO_NMEA_GSV_MAX - 1)
#define LUMO_PRCOPT_LINES 16      /* option comment lines at most */
#define LUMO_PRCOPT_LINE_TEXT 96  /* characters of a comment line besides its numbers and antenna type */
#define LUMO_PRCOPT_NUMBERS 10    /* numbers in the option comments at most */
#define LUMO_PRCOPT_TEXT_MAX \
  (LUMO_PRCOPT_LINES * LUMO_PRCOPT_LINE_TEXT + LUMO_PRCOPT_NUMBERS * LUMO_STAT_NUMBER_MAX + 2 * LUMO_ANT_TEXT_SIZE + 1)

/* One solution as a line in the format of opt: 0 latitude/longitude/height, 1 ECEF, 2 east/north/up baseline
 * from rb (ECEF m), 3 NMEA RMC and GGA (by the first NMEA interval). Nothing (0) for a solution without status,
 * one without a position to write (as for the NMEA writers) or with any other number the line would print that
 * is not finite, a baseline without reference position (NULL, zero or without a finite latitude, longitude and
 * height), formats 4 and 5, or a largest position deviation beyond max_sol_std when that is above 0. */
LUMO_EXPORT int LUMO_outsols(char* buff, const LUMO_SOL_S* sol, const double* rb, const LUMO_SOLOPT_S* opt);
LUMO_EXPORT void LUMO_outsol(FILE* fp, const LUMO_SOL_S* sol, const double* rb, const LUMO_SOLOPT_S* opt);
/* The header naming the columns of formats 0, 1 and 2 (with the legend line when out_head is set); nothing
 * for the others. */
LUMO_EXPORT int LUMO_outsolheads(char* buff, const LUMO_SOLOPT_S* opt);
LUMO_EXPORT void LUMO_outsolhead(FILE* fp, const LUMO_SOLOPT_S* opt);
/* GSA and GSV sentences of the satellite status ssat (LUMO_MAXSAT entries) for the NMEA format, by the second
 * NMEA interval; nothing for the other formats. */
LUMO_EXPORT int LUMO_outsolexs(char* buff, const LUMO_SOL_S* sol, const LUMO_SSAT_S* ssat, const LUMO_SOLOPT_S* opt);
LUMO_EXPORT void LUMO_outsolex(FILE* fp, const LUMO_SOL_S* sol, const LUMO_SSAT_S* ssat, const LUMO_SOLOPT_S* opt);
/* The processing options as comment lines beginning with "%"; an option value beyond its names writes an
 * empty name. */
LUMO_EXPORT int LUMO_outprcopts(char* buff, const LUMO_PRCOPT_S* opt);
LUMO_EXPORT void LUMO_outprcopt(FILE* fp, const LUMO_PRCOPT_S* opt);

/* Solution files into a growing buffer (initialised here, released with LUMO_freesolbuf), sorted by time.
 * Each file is opened as given (one that cannot be opened is skipped); its first 100 lines beginning with "%"
 * or "+" give the time system, the column format and the separator, and every line then goes through
 * LUMO_inputsol with the limits ts, te, tint and the quality filter qflag (0: any). 1 when at least one
 * solution was read, else 0 (also when the buffer could not grow: it is then empty). */
LUMO_EXPORT int LUMO_readsolt(char* files[], int nfile, LUMO_TIME_S ts, LUMO_TIME_S te, double tint, int qflag,
                              LUMO_SOLBUF_S* solbuf);
LUMO_EXPORT int LUMO_readsol(char* files[], int nfile, LUMO_SOLBUF_S* solbuf);

/* One satellite's status at one epoch, from a "$SAT" line. */
typedef struct LUMO_SOLSTAT_S {
  LUMO_TIME_S time;            /* GPS time */
  uint8_t satellite;
  uint8_t frequency;           /* 1 for the first */
  float azimuth, elevation;    /* rad */
  float code_residual;         /* m */
  float phase_residual;        /* m */
  uint8_t flags;               /* valid flag x 32 + slip flag x 8 + fix flag */
  uint16_t snr;                /* 0.001 dB-Hz */
  uint16_t lock_count;
  uint16_t outage_count;
  uint16_t slip_count;
  uint16_t reject_count;
} LUMO_SOLSTAT_S;

/* Satellite status records; the array belongs to the buffer. */
typedef struct LUMO_SOLSTATBUF_S {
  int count;
  int capacity;
  LUMO_SOLSTAT_S* data;
} LUMO_SOLSTATBUF_S;

/* Solution status files into a status buffer (initialised here, released with LUMO_freesolstatbuf), sorted by
 * time: one record per "$SAT" line whose time passes LUMO_screent (ts, te, tint); a line holding a number that
 * is not finite, or a direction or residual beyond the range of a float, is skipped. A path whose extension is
 * not ".stat" reads the file of that name with ".stat" appended. 1 when at least one record was read, else 0. */
LUMO_EXPORT int LUMO_readsolstatt(char* files[], int nfile, LUMO_TIME_S ts, LUMO_TIME_S te, double tint,
                                  LUMO_SOLSTATBUF_S* statbuf);
LUMO_EXPORT int LUMO_readsolstat(char* files[], int nfile, LUMO_SOLSTATBUF_S* statbuf);
LUMO_EXPORT void LUMO_freesolstatbuf(LUMO_SOLSTATBUF_S* statbuf);

LUMO_END_DECLS

#endif

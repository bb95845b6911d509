/* Solutions as NMEA 0183 sentences, the solution output options, and the solution buffer that gathers
 * solutions from a stream of solution text.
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
 * The RMC writers remember the last course of a solution moving at 1 m/s or more, each writer its own, for the
 * life of the process: write RMC sentences from one thread at a time. */
#ifndef LUMO_RTK_SOLUTION_H
#define LUMO_RTK_SOLUTION_H

#include "lumo_rtk_engine.h"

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
 * and ZDA sentences here; a GGA sentence needs a date from an earlier RMC or ZDA sentence (or a time the
 * caller set). A decoded solution whose time passes LUMO_screent (ts, te, tint) and whose status equals qflag
 * (0: any) is added. Returns 1 when a solution was added, -1 for a line beginning "$_DISCONNECT", else 0. */
LUMO_EXPORT int LUMO_inputsol(uint8_t data, LUMO_TIME_S ts, LUMO_TIME_S te, double tint, int qflag,
                              const LUMO_SOLOPT_S* opt, LUMO_SOLBUF_S* solbuf);

LUMO_END_DECLS

#endif

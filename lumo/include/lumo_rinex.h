/* lumo RINEX input: observation, navigation and clock files of versions 2.x and 3.x into the records of the
 * positioning base. */
#ifndef LUMO_RINEX_H
#define LUMO_RINEX_H

#include "lumo_rtk.h"

#define LUMO_RNX_TYPE_LISTS 8 /* observation type lists of a control record */
#define LUMO_RNX_MAX_TYPES 64 /* types per list; an empty entry ends a list */
#define LUMO_RNX_OPT_BYTES 256

LUMO_BEGIN_DECLS

/* RINEX control record. The library only releases its arrays (LUMO_free_rnxctr). */
typedef struct {
  LUMO_TIME_S time;                                      /* time of the data being input */
  double ver;                                            /* RINEX version */
  char type;                                             /* file type: O, N, G, H, J, L or C */
  int sys;                                               /* navigation system (LUMO_SYS_* bits) */
  int tsys;                                              /* time system of the observations */
  char tobs[LUMO_RNX_TYPE_LISTS][LUMO_RNX_MAX_TYPES][4]; /* observation types such as "C1C" */
  LUMO_OBS_S obs;
  LUMO_NAV_S nav;
  LUMO_STA_S sta;
  int ephsat; /* satellite of the ephemeris being input */
  int ephset; /* its set (0, or 1 for Galileo F/NAV) */
  char opt[LUMO_RNX_OPT_BYTES];
} LUMO_RNXCTR_S;

/* Reads every RINEX observation or navigation file matching the path (wild cards in the last element;
 * .gz/.Z/.zip and .tar are uncompressed through gzip and tar) into the records, each of which may be NULL
 * except that observation files need obs and navigation files nav. Observation epochs are screened by the
 * start and end time (zero time: no limit) and the interval (0: every epoch). Options in opt: "-SYS=GREJCIS"
 * reads only those systems; "-GL1C" (R, E, J, S, C, I likewise) gives that code the highest priority of its
 * band; "-GL1C=0.5" also adds 0.5 to every observation of that code. An empty path reads standard input with
 * receiver number 1. An epoch or ephemeris dated at an impossible date or time (29 February of a common year,
 * hour 24, a second of 60 or more: RINEX times have no leap second) is read over and not stored; a loss of lock
 * flagged in such an epoch reaches the satellite's next stored epoch. Returns the last file's result: 1 data
 * read, 0 nothing read or the file failed, -1 when memory ran out. What a file held that could not be kept is
 * counted and told through the debug hook. */
LUMO_EXPORT int LUMO_readrnxt(const char* file, int rcv, LUMO_TIME_S ts, LUMO_TIME_S te, double tint, const char* opt,
                              LUMO_OBS_S* obs, LUMO_NAV_S* nav, LUMO_STA_S* sta);

/* Reads every matching RINEX clock file (file i with index i) into nav's precise clocks and merges epochs of the
 * same time, a later file's value replacing an earlier one's; a line of an impossible epoch is skipped. Returns the number of clock epochs, or 0 when a
 * file failed to read. */
LUMO_EXPORT int LUMO_readrnxc(const char* file, LUMO_NAV_S* nav);

/* Frees the observation and the broadcast, GLONASS and SBAS ephemeris arrays; counts and capacities become 0. */
LUMO_EXPORT void LUMO_free_rnxctr(LUMO_RNXCTR_S* rnx);

/* Sort comparator of two LUMO_PCLK_S: by time (within 1e-9 s equal), then by file index. */
LUMO_EXPORT int LUMO_cmp_time_index(const void* a, const void* b);

LUMO_END_DECLS

#endif

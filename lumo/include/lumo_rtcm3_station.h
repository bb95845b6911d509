/* RTCM 3 station, system-parameter and text messages: 1005, 1006, 1013 and 1029.
 *
 * Each record is the frame's LUMO_RTCM3_MSG_Base_T followed by one field record per field in message order, as
 * the tables below give them (row format: lumo_rtcm3.h). Fields that do not fit before the CRC are absent. */
#ifndef LUMO_RTCM3_STATION_H
#define LUMO_RTCM3_STATION_H

#include "lumo_rtcm3.h"

#define LUMO_RTCM3_1013_MAX_ENTRIES 279 /* the most a 1029-byte frame can announce */
#define LUMO_RTCM3_1029_MAX_UNITS 255   /* UTF-8 code units */

/* 1005: stationary reference station antenna reference point (ECEF raw 0 means "not given"). */
#define LUMO_RTCM3_1005_FIELDS(X)                          \
  X(U16, staid, 12, U, 1, ALWAYS)                          \
  X(U8, itrf, 6, U, 1, ALWAYS)                             \
  X(U8, gpInd, 1, U, 1, ALWAYS)                            \
  X(U8, glInd, 1, U, 1, ALWAYS)                            \
  X(U8, gaInd, 1, U, 1, ALWAYS)                            \
  X(U8, staInd, 1, U, 1, ALWAYS)                           \
  X(DOUBLE, ecef_x, 38, S, 0.0001, ABSENT_IF(0))           \
  X(U8, sroi, 1, U, 1, ALWAYS)                             \
  X(U8, bdsInd, 1, U, 1, ALWAYS) /* the reserved bit */    \
  X(DOUBLE, ecef_y, 38, S, 0.0001, ABSENT_IF(0))           \
  X(U8, qcInd, 2, U, 1, ALWAYS)                            \
  X(DOUBLE, ecef_z, 38, S, 0.0001, ABSENT_IF(0))

/* 1006: 1005 and the antenna height. */
#define LUMO_RTCM3_1006_FIELDS(X) \
  LUMO_RTCM3_1005_FIELDS(X)       \
  X(DOUBLE, ant_h, 16, U, 0.0001, ALWAYS)

/* 1013: system parameters; the header, then num_msgs entries. */
#define LUMO_RTCM3_1013_FIELDS(X)    \
  X(U16, staid, 12, U, 1, ALWAYS)    \
  X(U16, mjd, 16, U, 1, ALWAYS)      \
  X(U32, tod, 17, U, 1, ALWAYS)      \
  X(U16, num_msgs, 5, U, 1, ALWAYS)  \
  X(U8, leaps, 8, U, 1, ALWAYS)

#define LUMO_RTCM3_1013_ENTRY_FIELDS(X) \
  X(U16, msgid, 12, U, 1, ALWAYS)       \
  X(U8, sync, 1, U, 1, ALWAYS)          \
  X(DOUBLE, tra_itvr, 16, U, 0.1, ALWAYS)

/* 1029: Unicode text; the header, then num_utf8 code units. */
#define LUMO_RTCM3_1029_FIELDS(X)   \
  X(U16, staid, 12, U, 1, ALWAYS)   \
  X(U16, mjd, 16, U, 1, ALWAYS)     \
  X(U32, tod, 17, U, 1, ALWAYS)     \
  X(U8, num_chs, 7, U, 1, ALWAYS)   \
  X(U8, num_utf8, 8, U, 1, ALWAYS)

LUMO_RTCM3_MESSAGE_RECORD(1005);
LUMO_RTCM3_MESSAGE_RECORD(1006);

typedef struct LUMO_RTCM3_1013_ENTRY_T {
  LUMO_RTCM3_1013_ENTRY_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_1013_ENTRY_T;

typedef struct LUMO_RTCM3_MSG_1013_T {
  LUMO_RTCM3_MSG_Base_T base;
  LUMO_RTCM3_1013_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_1013_ENTRY_T entries[LUMO_RTCM3_1013_MAX_ENTRIES];
} LUMO_RTCM3_MSG_1013_T;

typedef struct LUMO_RTCM3_MSG_1029_T {
  LUMO_RTCM3_MSG_Base_T base;
  LUMO_RTCM3_1029_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_FIELD_CHAR_T utf8[LUMO_RTCM3_1029_MAX_UNITS]; /* signed 8-bit code units */
} LUMO_RTCM3_MSG_1029_T;

LUMO_BEGIN_DECLS

/* Every parser: (record to fill, the frame's base, frame bytes, whole frame length). Zeroes the record, copies
 * the base and reads the fields from bit 36; returns LUMO_OK, also for frames shorter than the message (the
 * missing fields are absent). LUMO_ERROR_EPARM for a NULL record, base or frame. The message number is not
 * checked: the caller chooses the parser by it.
 *
 * 1013: when num_msgs is 0 or absent, the entry count is taken from the frame length, (8 x length - 118) / 29,
 * kept within 0..LUMO_RTCM3_1013_MAX_ENTRIES, and stored as num_msgs' value.
 * 1029: num_utf8 code units are read into utf8; num_chs is only stored. */
LUMO_RTCM3_PARSER(1005);
LUMO_RTCM3_PARSER(1006);
LUMO_RTCM3_PARSER(1013);
LUMO_RTCM3_PARSER(1029);

LUMO_END_DECLS

#endif

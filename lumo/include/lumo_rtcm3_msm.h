/* RTCM 3 multiple signal messages MSM4 (1074, 1084, ... 1134) and MSM7 (1077, 1087, ... 1137): parsing into
 * records with heap lists of satellite and cell records, and regrouping per satellite or per signal.
 *
 * Ownership: a parsed record owns the records in its two lists; call its Clear before parsing into it again or
 * giving it up (a parse zeroes the record first, so lists not cleared are lost). A regrouping entry owns copies
 * in its own lists, independent of the parsed record; the arrays of entries belong to the caller. */
#ifndef LUMO_RTCM3_MSM_H
#define LUMO_RTCM3_MSM_H

#include "lumo_list.h"
#include "lumo_rtcm3.h"

#define LUMO_RTCM3_MSM_MAX_SATS 64  /* bits of the satellite mask */
#define LUMO_RTCM3_MSM_MAX_SIGS 32  /* bits of the signal mask */
#define LUMO_RTCM3_MSM_MAX_CELLS 64 /* satellites x signals that a message may hold */

/* The header after the message number (row format: lumo_rtcm3.h). epo_t is in ms; for GLONASS its top 3 bits
 * are the day of week and the lower 27 the time of day. */
#define LUMO_RTCM3_MSM_HEADER_FIELDS(X) \
  X(U16, staid, 12, U, 1, ALWAYS)       \
  X(U32, epo_t, 30, U, 1, ALWAYS)       \
  X(U8, sync, 1, U, 1, ALWAYS)          \
  X(U8, iods, 3, U, 1, ALWAYS)          \
  X(U8, time_s, 7, U, 1, ALWAYS)        \
  X(U8, clk_str, 2, U, 1, ALWAYS)       \
  X(U8, clk_ext, 2, U, 1, ALWAYS)       \
  X(U8, smooth, 1, U, 1, ALWAYS)        \
  X(U8, tint_s, 3, U, 1, ALWAYS)

/* The data fields of the MSM family (RTCM 10403.3), one row each; the satellite and cell tables of each MSM
 * are made of them. Ranges in ms, rates in m/s, CNR in dB-Hz; the extended forms are those of MSM6 and MSM7. */
#define LUMO_RTCM3_MSM_RNG(X) X(U8, rng, 8, U, 1, ABSENT_IF(255))                   /* DF397 whole ms */
#define LUMO_RTCM3_MSM_EX(X) X(U8, ex, 4, U, 1, ALWAYS)                             /* extended info */
#define LUMO_RTCM3_MSM_RNG_M(X) X(DOUBLE, rng_m, 10, U, 0x1p-10, ABSENT_IF(0))      /* DF398 */
#define LUMO_RTCM3_MSM_RATE(X) X(DOUBLE, rate, 14, S, 1, ABSENT_IF(-8192))          /* DF399 */
#define LUMO_RTCM3_MSM_PSE(X) X(DOUBLE, pse, 15, S, 0x1p-24, ABSENT_IF(-16384))     /* DF400 */
#define LUMO_RTCM3_MSM_PHA(X) X(DOUBLE, pha, 22, S, 0x1p-29, ABSENT_IF(-2097152))   /* DF401 */
#define LUMO_RTCM3_MSM_LOCK(X) X(DOUBLE, lock, 4, U, 1, ALWAYS)                     /* DF402 */
#define LUMO_RTCM3_MSM_HALF(X) X(U8, half, 1, U, 1, ALWAYS)                         /* DF420 */
#define LUMO_RTCM3_MSM_CNR(X) X(U8, cnr, 6, U, 1, ALWAYS)                           /* DF403 */
#define LUMO_RTCM3_MSM_RRF(X) X(DOUBLE, rrf, 15, S, 0.0001, ABSENT_IF(-16384))      /* DF404 */
#define LUMO_RTCM3_MSM_PSE_EXT(X) X(DOUBLE, pse, 20, S, 0x1p-29, ABSENT_IF(-524288))   /* DF405 */
#define LUMO_RTCM3_MSM_PHA_EXT(X) X(DOUBLE, pha, 24, S, 0x1p-31, ABSENT_IF(-8388608)) /* DF406 */
#define LUMO_RTCM3_MSM_LOCK_EXT(X) X(U16, lock, 10, U, 1, ALWAYS)                   /* DF407 */
#define LUMO_RTCM3_MSM_CNR_EXT(X) X(DOUBLE, cnr, 10, U, 0x1p-4, ALWAYS)             /* DF408 */

/* Satellite data, one column per row, read over all satellites in turn. */
#define LUMO_RTCM3_MSM4_SAT_FIELDS(X) LUMO_RTCM3_MSM_RNG(X) LUMO_RTCM3_MSM_RNG_M(X)
#define LUMO_RTCM3_MSM7_SAT_FIELDS(X) \
  LUMO_RTCM3_MSM_RNG(X) LUMO_RTCM3_MSM_EX(X) LUMO_RTCM3_MSM_RNG_M(X) LUMO_RTCM3_MSM_RATE(X)

/* Signal data, one column per row, read over all cells in turn. */
#define LUMO_RTCM3_MSM4_CELL_FIELDS(X) \
  LUMO_RTCM3_MSM_PSE(X) LUMO_RTCM3_MSM_PHA(X) LUMO_RTCM3_MSM_LOCK(X) LUMO_RTCM3_MSM_HALF(X) LUMO_RTCM3_MSM_CNR(X)
#define LUMO_RTCM3_MSM7_CELL_FIELDS(X)                                                                  \
  LUMO_RTCM3_MSM_PSE_EXT(X) LUMO_RTCM3_MSM_PHA_EXT(X) LUMO_RTCM3_MSM_LOCK_EXT(X) LUMO_RTCM3_MSM_HALF(X) \
  LUMO_RTCM3_MSM_CNR_EXT(X) LUMO_RTCM3_MSM_RRF(X)

typedef struct LUMO_RTCM3_MSM4_SAT_T {
  LUMO_RTCM3_MSM4_SAT_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_MSM4_SAT_T;

typedef struct LUMO_RTCM3_MSM7_SAT_T {
  LUMO_RTCM3_MSM7_SAT_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_MSM7_SAT_T;

typedef struct LUMO_RTCM3_MSM4_CELL_T {
  LUMO_RTCM3_MSM4_CELL_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_MSM4_CELL_T;

typedef struct LUMO_RTCM3_MSM7_CELL_T {
  LUMO_RTCM3_MSM7_CELL_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_MSM7_CELL_T;

/* MSM4 and MSM7 records share one layout; only the records in their lists differ. */
#define LUMO_RTCM3_MSM_RECORD(name)                                                                             \
  typedef struct name {                                                                                         \
    LUMO_RTCM3_MSG_Base_T base;                                                                                 \
    LUMO_RTCM3_MSM_HEADER_FIELDS(LUMO_RTCM3_FIELD_MEMBER)                                                       \
    uint8_t sat_id[LUMO_RTCM3_MSM_MAX_SATS];      /* 1-based mask positions of the satellites, in mask order */ \
    uint8_t sig_id[LUMO_RTCM3_MSM_MAX_SIGS];      /* 1-based mask positions of the signals */                   \
    uint8_t cell_mask[LUMO_RTCM3_MSM_MAX_CELLS];  /* 0/1 per cell, satellite-major: [sat * sig_num + sig] */     \
    uint8_t sat_num;                                                                                            \
    uint8_t sig_num;                                                                                            \
    uint8_t cell_index[LUMO_RTCM3_MSM_MAX_CELLS]; /* a set cell's position in cell_list; 0 for unset cells */    \
    LUMO_List_T sat_list;                         /* satellite records, in mask order */                       \
    LUMO_List_T cell_list;                        /* cell records of the set cells, in cell-mask order */       \
  } name

LUMO_RTCM3_MSM_RECORD(LUMO_RTCM3_MSG_MSM4_T);
LUMO_RTCM3_MSM_RECORD(LUMO_RTCM3_MSG_MSM7_T);

/* One satellite with its signals: copies of its cells, in signal-mask order, and of its satellite record. */
#define LUMO_RTCM3_MSM_SAT_SIG(name, sat_type)                                        \
  typedef struct name {                                                               \
    uint8_t sat_id;                                                                   \
    uint8_t sig_id[LUMO_RTCM3_MSM_MAX_SIGS]; /* one per cell of this satellite */     \
    uint8_t sig_num;                                                                  \
    LUMO_List_T cell_list;                                                            \
    sat_type sat;                                                                     \
  } name

/* One signal with its satellites: copies of its cells and of their satellites' records, in satellite order. */
#define LUMO_RTCM3_MSM_SIG_SAT(name)                                                  \
  typedef struct name {                                                               \
    uint8_t sig_id;                                                                   \
    uint8_t sat_id[LUMO_RTCM3_MSM_MAX_SATS]; /* one per cell of this signal */        \
    uint8_t sat_num;                                                                  \
    LUMO_List_T cell_list;                                                            \
    LUMO_List_T sat_list;                                                             \
  } name

LUMO_RTCM3_MSM_SAT_SIG(LUMO_RTCM3_MSM4_SAT_SIG_T, LUMO_RTCM3_MSM4_SAT_T);
LUMO_RTCM3_MSM_SAT_SIG(LUMO_RTCM3_MSM7_SAT_SIG_T, LUMO_RTCM3_MSM7_SAT_T);
LUMO_RTCM3_MSM_SIG_SAT(LUMO_RTCM3_MSM4_SIG_SAT_T);
LUMO_RTCM3_MSM_SIG_SAT(LUMO_RTCM3_MSM7_SIG_SAT_T);

LUMO_BEGIN_DECLS

/* Parses an MSM4/MSM7 frame: (record, the frame's base, frame bytes, whole frame length). Zeroes the record,
 * reads the header, the masks and then the satellite and cell columns; every field, the masks included, must
 * end before the CRC or is absent (a frame too short for its masks gives counts 0 and empty lists).
 * LUMO_OK; LUMO_ERROR_EPARM for a NULL record, base or frame; LUMO_ERROR_E2LEN when satellites x signals
 * exceeds LUMO_RTCM3_MSM_MAX_CELLS (no cells read, empty lists) or when memory runs out (empty lists). */
LUMO_EXPORT int LUMO_Parser_RTCM3_MSM4(LUMO_RTCM3_MSG_MSM4_T* record, const LUMO_RTCM3_MSG_Base_T* base,
                                       const uint8_t* frame, uint16_t length);
LUMO_EXPORT int LUMO_Parser_RTCM3_MSM7(LUMO_RTCM3_MSG_MSM7_T* record, const LUMO_RTCM3_MSG_Base_T* base,
                                       const uint8_t* frame, uint16_t length);

/* Frees the cell list, then the satellite list; the rest stays. Clearing twice is harmless. */
LUMO_EXPORT int LUMO_RTCM3_MSM4_Clear(LUMO_RTCM3_MSG_MSM4_T* record);
LUMO_EXPORT int LUMO_RTCM3_MSM7_Clear(LUMO_RTCM3_MSG_MSM7_T* record);

/* Per satellite: zeroes `capacity` entries, stores the satellite count through count (when not NULL) and fills
 * one entry per satellite up to the capacity. Free the entries with the SAT_SIG clear, passing the smaller of
 * the count and the capacity. LUMO_ERROR_EPARM for a NULL record or array; LUMO_ERROR_E2LEN when memory runs
 * out (the entries filled so far are freed). */
LUMO_EXPORT int LUMO_Transform_RTCM3_MSM42SAT_SIG(const LUMO_RTCM3_MSG_MSM4_T* record,
                                                  LUMO_RTCM3_MSM4_SAT_SIG_T* entries, int capacity, uint8_t* count);
LUMO_EXPORT int LUMO_Transform_RTCM3_MSM72SAT_SIG(const LUMO_RTCM3_MSG_MSM7_T* record,
                                                  LUMO_RTCM3_MSM7_SAT_SIG_T* entries, int capacity, uint8_t* count);

/* Per signal: as above with one entry per signal. The MSM7 form requires count; the MSM4 form accepts NULL. */
LUMO_EXPORT int LUMO_Transform_RTCM3_MSM42SIG_SAT(const LUMO_RTCM3_MSG_MSM4_T* record,
                                                  LUMO_RTCM3_MSM4_SIG_SAT_T* entries, int capacity, uint8_t* count);
LUMO_EXPORT int LUMO_Transform_RTCM3_MSM72SIG_SAT(const LUMO_RTCM3_MSG_MSM7_T* record,
                                                  LUMO_RTCM3_MSM7_SIG_SAT_T* entries, int capacity, uint8_t* count);

/* Free the lists of the first `count` entries. */
LUMO_EXPORT int LUMO_RTCM3_MSM4_SAT_SIG_Clear(LUMO_RTCM3_MSM4_SAT_SIG_T* entries, int count);
LUMO_EXPORT int LUMO_RTCM3_MSM7_SAT_SIG_Clear(LUMO_RTCM3_MSM7_SAT_SIG_T* entries, int count);
LUMO_EXPORT int LUMO_RTCM3_MSM4_SIG_SAT_Clear(LUMO_RTCM3_MSM4_SIG_SAT_T* entries, int count);
LUMO_EXPORT int LUMO_RTCM3_MSM7_SIG_SAT_Clear(LUMO_RTCM3_MSM7_SIG_SAT_T* entries, int count);

LUMO_END_DECLS

#endif

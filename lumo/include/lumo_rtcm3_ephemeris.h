/* RTCM 3 broadcast ephemerides: 1019 GPS, 1020 GLONASS, 1041 NavIC, 1042 BeiDou, 1044 QZSS, 1045 Galileo F/NAV
 * and 1046 Galileo I/NAV.
 *
 * Each record is the frame's LUMO_RTCM3_MSG_Base_T followed by one field record per field in message order
 * (row format: lumo_rtcm3.h). Angles stay in semicircles; values are stored as read, without range checks. */
#ifndef LUMO_RTCM3_EPHEMERIS_H
#define LUMO_RTCM3_EPHEMERIS_H

#include "lumo_rtcm3.h"

#define LUMO_RTCM3_1019_FIELDS(X)                   \
  X(U8, satid, 6, U, 1, ALWAYS)                     \
  X(U16, week, 10, U, 1, ALWAYS)                    \
  X(U8, sva, 4, U, 1, ALWAYS)                       \
  X(U8, code, 2, U, 1, ALWAYS)                      \
  X(DOUBLE, idot, 14, S, 0x1p-43, ALWAYS)           \
  X(U8, iode, 8, U, 1, ALWAYS)                      \
  X(U32, toc, 16, U, 16, ALWAYS)                    \
  X(DOUBLE, f2, 8, S, 0x1p-55, ALWAYS)              \
  X(DOUBLE, f1, 16, S, 0x1p-43, ALWAYS)             \
  X(DOUBLE, f0, 22, S, 0x1p-31, ALWAYS)             \
  X(U16, iodc, 10, U, 1, ALWAYS)                    \
  X(DOUBLE, crs, 16, S, 0x1p-5, ALWAYS)             \
  X(DOUBLE, delta_n, 16, S, 0x1p-43, ALWAYS)        \
  X(DOUBLE, M0, 32, S, 0x1p-31, ALWAYS)             \
  X(DOUBLE, cuc, 16, S, 0x1p-29, ALWAYS)            \
  X(DOUBLE, e, 32, U, 0x1p-33, ALWAYS)              \
  X(DOUBLE, cus, 16, S, 0x1p-29, ALWAYS)            \
  X(DOUBLE, sqrtA, 32, U, 0x1p-19, ALWAYS)          \
  X(U32, toes, 16, U, 16, ALWAYS)                   \
  X(DOUBLE, cic, 16, S, 0x1p-29, ALWAYS)            \
  X(DOUBLE, OMG0, 32, S, 0x1p-31, ALWAYS)           \
  X(DOUBLE, cis, 16, S, 0x1p-29, ALWAYS)            \
  X(DOUBLE, i0, 32, S, 0x1p-31, ALWAYS)             \
  X(DOUBLE, crc, 16, S, 0x1p-5, ALWAYS)             \
  X(DOUBLE, omg, 32, S, 0x1p-31, ALWAYS)            \
  X(DOUBLE, OMGd, 24, S, 0x1p-43, ALWAYS)           \
  X(DOUBLE, tgd, 8, S, 0x1p-31, ALWAYS)             \
  X(U8, svh, 6, U, 1, ALWAYS)                       \
  X(U32, flag, 1, U, 1, ALWAYS)                     \
  X(U32, fit, 1, U, 1, ALWAYS)

/* 1020: tk is read twice from the same 5 bits (tk, then tk_h); tk_s is the 30-second bit x 30; tb is in minutes
 * (raw 15-minute count x 15); frq keeps the transmitted channel number 0-20. Signed values are sign-magnitude. */
#define LUMO_RTCM3_1020_FIELDS(X)                   \
  X(U8, satid, 6, U, 1, ALWAYS)                     \
  X(U8, frq, 5, U, 1, ALWAYS)                       \
  X(U8, svh, 1, U, 1, ALWAYS)                       \
  X(U8, svh_a, 1, U, 1, ALWAYS)                     \
  X(U8, p1, 2, U, 1, ALWAYS)                        \
  X(U16, tk, 5, U, 1, PEEK)                         \
  X(U16, tk_h, 5, U, 1, ALWAYS)                     \
  X(U16, tk_m, 6, U, 1, ALWAYS)                     \
  X(U16, tk_s, 1, U, 30, ALWAYS)                    \
  X(U8, bn, 1, U, 1, ALWAYS)                        \
  X(U8, p2, 1, U, 1, ALWAYS)                        \
  X(U16, tb, 7, U, 15, ALWAYS)                      \
  X(DOUBLE, vel_X, 24, SM, 0x1p-20, ALWAYS)         \
  X(DOUBLE, pos_X, 27, SM, 0x1p-11, ALWAYS)         \
  X(DOUBLE, acc_X, 5, SM, 0x1p-30, ALWAYS)          \
  X(DOUBLE, vel_Y, 24, SM, 0x1p-20, ALWAYS)         \
  X(DOUBLE, pos_Y, 27, SM, 0x1p-11, ALWAYS)         \
  X(DOUBLE, acc_Y, 5, SM, 0x1p-30, ALWAYS)          \
  X(DOUBLE, vel_Z, 24, SM, 0x1p-20, ALWAYS)         \
  X(DOUBLE, pos_Z, 27, SM, 0x1p-11, ALWAYS)         \
  X(DOUBLE, acc_Z, 5, SM, 0x1p-30, ALWAYS)          \
  X(U8, p3, 1, U, 1, ALWAYS)                        \
  X(DOUBLE, gamn, 11, SM, 0x1p-40, ALWAYS)          \
  X(U8, m_p, 2, U, 1, ALWAYS)                       \
  X(U8, m_ln, 1, U, 1, ALWAYS)                      \
  X(DOUBLE, taun, 22, SM, 0x1p-30, ALWAYS)          \
  X(DOUBLE, dtaun, 5, SM, 0x1p-30, ALWAYS)          \
  X(U8, age, 5, U, 1, ALWAYS)                       \
  X(U8, m_p4, 1, U, 1, ALWAYS)                      \
  X(U8, m_ft, 4, U, 1, ALWAYS)                      \
  X(U16, m_nt, 11, U, 1, ALWAYS)                    \
  X(U8, m_m, 2, U, 1, ALWAYS)                       \
  X(U8, avalid_d, 1, U, 1, ALWAYS)                  \
  X(U16, na, 11, U, 1, ALWAYS)                      \
  X(DOUBLE, tc, 32, SM, 0x1p-31, ALWAYS)            \
  X(U8, m_n4, 5, U, 4, ALWAYS)                      \
  X(DOUBLE, tgps, 22, SM, 0x1p-30, ALWAYS)          \
  X(U8, m_ln_fft_str, 1, U, 1, ALWAYS)              \
  X(U8, reserved, 7, U, 1, ALWAYS)

#define LUMO_RTCM3_1041_FIELDS(X)                   \
  X(U8, satid, 6, U, 1, ALWAYS)                     \
  X(U16, week, 10, U, 1, ALWAYS)                    \
  X(DOUBLE, af0, 22, S, 0x1p-31, ALWAYS)            \
  X(DOUBLE, af1, 16, S, 0x1p-43, ALWAYS)            \
  X(DOUBLE, af2, 8, S, 0x1p-55, ALWAYS)             \
  X(U8, sva, 4, U, 1, ALWAYS)                       \
  X(U32, toc, 16, U, 16, ALWAYS)                    \
  X(DOUBLE, tgd, 8, S, 0x1p-31, ALWAYS)             \
  X(DOUBLE, delta_n, 22, S, 0x1p-41, ALWAYS)        \
  X(U8, iode, 8, U, 1, ALWAYS)                      \
  X(U16, reserved, 10, U, 1, ALWAYS)                \
  X(U8, svh, 2, U, 1, ALWAYS)                       \
  X(DOUBLE, cuc, 15, S, 0x1p-28, ALWAYS)            \
  X(DOUBLE, cus, 15, S, 0x1p-28, ALWAYS)            \
  X(DOUBLE, cic, 15, S, 0x1p-28, ALWAYS)            \
  X(DOUBLE, cis, 15, S, 0x1p-28, ALWAYS)            \
  X(DOUBLE, crc, 15, S, 0x1p-4, ALWAYS)             \
  X(DOUBLE, crs, 15, S, 0x1p-4, ALWAYS)             \
  X(DOUBLE, idot, 14, S, 0x1p-43, ALWAYS)           \
  X(DOUBLE, M0, 32, S, 0x1p-31, ALWAYS)             \
  X(I32, toe, 16, U, 16, ALWAYS)                    \
  X(DOUBLE, e, 32, U, 0x1p-33, ALWAYS)              \
  X(DOUBLE, a, 32, U, 0x1p-19, ALWAYS)              \
  X(DOUBLE, OMG0, 32, S, 0x1p-31, ALWAYS)           \
  X(DOUBLE, omg, 32, S, 0x1p-31, ALWAYS)            \
  X(DOUBLE, OMGd, 22, S, 0x1p-41, ALWAYS)           \
  X(DOUBLE, i0, 32, S, 0x1p-31, ALWAYS)             \
  X(U8, spare1, 2, U, 1, ALWAYS)                    \
  X(U8, spare2, 2, U, 1, ALWAYS)

#define LUMO_RTCM3_1042_FIELDS(X)                   \
  X(U8, satid, 6, U, 1, ALWAYS)                     \
  X(U16, week, 13, U, 1, ALWAYS)                    \
  X(U8, sva, 4, U, 1, ALWAYS)                       \
  X(DOUBLE, idot, 14, S, 0x1p-43, ALWAYS)           \
  X(U8, iode, 5, U, 1, ALWAYS)                      \
  X(U32, toc, 17, U, 8, ALWAYS)                     \
  X(DOUBLE, af2, 11, S, 0x1p-66, ALWAYS)            \
  X(DOUBLE, af1, 22, S, 0x1p-50, ALWAYS)            \
  X(DOUBLE, af0, 24, S, 0x1p-33, ALWAYS)            \
  X(U8, iodc, 5, U, 1, ALWAYS)                      \
  X(DOUBLE, crs, 18, S, 0x1p-6, ALWAYS)             \
  X(DOUBLE, delta_n, 16, S, 0x1p-43, ALWAYS)        \
  X(DOUBLE, M0, 32, S, 0x1p-31, ALWAYS)             \
  X(DOUBLE, cuc, 18, S, 0x1p-31, ALWAYS)            \
  X(DOUBLE, e, 32, U, 0x1p-33, ALWAYS)              \
  X(DOUBLE, cus, 18, S, 0x1p-31, ALWAYS)            \
  X(DOUBLE, a, 32, U, 0x1p-19, ALWAYS)              \
  X(U32, toe, 17, U, 8, ALWAYS)                     \
  X(DOUBLE, cic, 18, S, 0x1p-31, ALWAYS)            \
  X(DOUBLE, OMG0, 32, S, 0x1p-31, ALWAYS)           \
  X(DOUBLE, cis, 18, S, 0x1p-31, ALWAYS)            \
  X(DOUBLE, i0, 32, S, 0x1p-31, ALWAYS)             \
  X(DOUBLE, crc, 18, S, 0x1p-6, ALWAYS)             \
  X(DOUBLE, omg, 32, S, 0x1p-31, ALWAYS)            \
  X(DOUBLE, OMGd, 24, S, 0x1p-43, ALWAYS)           \
  X(DOUBLE, tgd1, 10, S, 0.1, ALWAYS)               \
  X(DOUBLE, tgd2, 10, S, 0.1, ALWAYS)               \
  X(U8, svh, 1, U, 1, ALWAYS)

/* 1044: satid is the message's own 4-bit number, not a PRN of 193-202. */
#define LUMO_RTCM3_1044_FIELDS(X)                   \
  X(U8, satid, 4, U, 1, ALWAYS)                     \
  X(DOUBLE, toc, 16, U, 16, ALWAYS)                 \
  X(DOUBLE, af2, 8, S, 0x1p-55, ALWAYS)             \
  X(DOUBLE, af1, 16, S, 0x1p-43, ALWAYS)            \
  X(DOUBLE, af0, 22, S, 0x1p-31, ALWAYS)            \
  X(U8, iode, 8, U, 1, ALWAYS)                      \
  X(DOUBLE, crs, 16, S, 0x1p-5, ALWAYS)             \
  X(DOUBLE, delta_n, 16, S, 0x1p-43, ALWAYS)        \
  X(DOUBLE, M0, 32, S, 0x1p-31, ALWAYS)             \
  X(DOUBLE, cuc, 16, S, 0x1p-29, ALWAYS)            \
  X(DOUBLE, e, 32, U, 0x1p-33, ALWAYS)              \
  X(DOUBLE, cus, 16, S, 0x1p-29, ALWAYS)            \
  X(DOUBLE, a, 32, U, 0x1p-19, ALWAYS)              \
  X(I32, toe, 16, U, 16, ALWAYS)                    \
  X(DOUBLE, cic, 16, S, 0x1p-29, ALWAYS)            \
  X(DOUBLE, OMG0, 32, S, 0x1p-31, ALWAYS)           \
  X(DOUBLE, cis, 16, S, 0x1p-29, ALWAYS)            \
  X(DOUBLE, i0, 32, S, 0x1p-31, ALWAYS)             \
  X(DOUBLE, crc, 16, S, 0x1p-5, ALWAYS)             \
  X(DOUBLE, omg, 32, S, 0x1p-31, ALWAYS)            \
  X(DOUBLE, OMGd, 24, S, 0x1p-43, ALWAYS)           \
  X(DOUBLE, idot, 14, S, 0x1p-43, ALWAYS)           \
  X(U8, code, 2, U, 1, ALWAYS)                      \
  X(U16, week, 10, U, 1, ALWAYS)                    \
  X(U8, sva, 4, U, 1, ALWAYS)                       \
  X(U8, svh, 6, U, 1, ALWAYS)                       \
  X(DOUBLE, tgd, 8, S, 0x1p-31, ALWAYS)             \
  X(U16, iodc, 10, U, 1, ALWAYS)                    \
  X(U8, fit, 1, U, 1, ALWAYS)

/* The first 24 fields of both Galileo messages. */
#define LUMO_RTCM3_GALILEO_EPH_FIELDS(X)            \
  X(U8, satid, 6, U, 1, ALWAYS)                     \
  X(U16, week, 12, U, 1, ALWAYS)                    \
  X(U16, iode, 10, U, 1, ALWAYS)                    \
  X(U8, sva, 8, U, 1, ALWAYS)                       \
  X(DOUBLE, idot, 14, S, 0x1p-43, ALWAYS)           \
  X(U32, toc, 14, U, 60, ALWAYS)                    \
  X(DOUBLE, af2, 6, S, 0x1p-59, ALWAYS)             \
  X(DOUBLE, af1, 21, S, 0x1p-46, ALWAYS)            \
  X(DOUBLE, af0, 31, S, 0x1p-34, ALWAYS)            \
  X(DOUBLE, crs, 16, S, 0x1p-5, ALWAYS)             \
  X(DOUBLE, delta_n, 16, S, 0x1p-43, ALWAYS)        \
  X(DOUBLE, M0, 32, S, 0x1p-31, ALWAYS)             \
  X(DOUBLE, cuc, 16, S, 0x1p-29, ALWAYS)            \
  X(DOUBLE, e, 32, U, 0x1p-33, ALWAYS)              \
  X(DOUBLE, cus, 16, S, 0x1p-29, ALWAYS)            \
  X(DOUBLE, a, 32, U, 0x1p-19, ALWAYS)              \
  X(U32, toe, 14, U, 60, ALWAYS)                    \
  X(DOUBLE, cic, 16, S, 0x1p-29, ALWAYS)            \
  X(DOUBLE, OMG0, 32, S, 0x1p-31, ALWAYS)           \
  X(DOUBLE, cis, 16, S, 0x1p-29, ALWAYS)            \
  X(DOUBLE, i0, 32, S, 0x1p-31, ALWAYS)             \
  X(DOUBLE, crc, 16, S, 0x1p-5, ALWAYS)             \
  X(DOUBLE, omg, 32, S, 0x1p-31, ALWAYS)            \
  X(DOUBLE, OMGd, 24, S, 0x1p-43, ALWAYS)

#define LUMO_RTCM3_1045_FIELDS(X)                   \
  LUMO_RTCM3_GALILEO_EPH_FIELDS(X)                  \
  X(DOUBLE, tgd, 10, S, 0x1p-32, ALWAYS)            \
  X(U8, e5a_hs, 2, U, 1, ALWAYS)                    \
  X(U8, e5a_dvs, 1, U, 1, ALWAYS)                   \
  X(U8, reserved, 1, U, 1, ALWAYS)

#define LUMO_RTCM3_1046_FIELDS(X)                   \
  LUMO_RTCM3_GALILEO_EPH_FIELDS(X)                  \
  X(DOUBLE, tgd1, 10, S, 0x1p-32, ALWAYS)           \
  X(DOUBLE, tgd2, 10, S, 0x1p-32, ALWAYS)           \
  X(U8, e5b_hs, 2, U, 1, ALWAYS)                    \
  X(U8, e5b_dvs, 1, U, 1, ALWAYS)                   \
  X(U8, e1_hs, 2, U, 1, ALWAYS)                     \
  X(U8, e1_dvs, 1, U, 1, ALWAYS)                    \
  X(U8, reserved, 1, U, 1, ALWAYS)

LUMO_RTCM3_MESSAGE_RECORD(1019);
LUMO_RTCM3_MESSAGE_RECORD(1020);
LUMO_RTCM3_MESSAGE_RECORD(1041);
LUMO_RTCM3_MESSAGE_RECORD(1042);
LUMO_RTCM3_MESSAGE_RECORD(1044);
LUMO_RTCM3_MESSAGE_RECORD(1045);
LUMO_RTCM3_MESSAGE_RECORD(1046);

LUMO_BEGIN_DECLS

/* Every parser: (record to fill, the frame's base, frame bytes, whole frame length). Zeroes the record, copies
 * the base and reads the fields from bit 36; returns LUMO_OK, also for frames shorter than the message (the
 * missing fields are absent). LUMO_ERROR_EPARM for a NULL record, base or frame. */
LUMO_RTCM3_PARSER(1019);
LUMO_RTCM3_PARSER(1020);
LUMO_RTCM3_PARSER(1041);
LUMO_RTCM3_PARSER(1042);
LUMO_RTCM3_PARSER(1044);
LUMO_RTCM3_PARSER(1045);
LUMO_RTCM3_PARSER(1046);

LUMO_END_DECLS

#endif

/* RTCM 3 message 999, the receiver maker's own message: the 999 base record, the sub-type numbers, one parser
 * per sub-type and the PVT and RCC packagers.
 *
 * A 999 frame is an ordinary RTCM 3 frame whose 12-bit message number is 999, followed by an 8-bit sub-type at
 * frame bit 36; the sub-type's fields start at frame bit 44. Bit positions count from the preamble, MSB first.
 *
 * Every field is read by the RTCM 3 field rule: present only when it ends before the CRC (else absent, and the
 * position does not move), value = raw x scale in the field's type, and a listed "no data" raw value clears
 * present again. Layouts are X-macro tables in the row form of lumo_rtcm3.h, X(TYPE, name, bits, kind, scale,
 * rule); each table declares its record members here and drives the parser (and, for PVT and RCC, the
 * packager). Rule STORED_AS(code) keeps the value type but stores another type code. */
#ifndef LUMO_RTCM3_999_H
#define LUMO_RTCM3_999_H

#include "lumo_rtcm3.h"

#define LUMO_RTCM3_999_MSG_NUM 999

/* Sub-type numbers. 6 (OBSQM) has a name but no parser. */
#define LUMO_RTCM3_999_RSS 1
#define LUMO_RTCM3_999_RCC 2
#define LUMO_RTCM3_999_PVT 4
#define LUMO_RTCM3_999_POSQM 5
#define LUMO_RTCM3_999_OBSQM 6
#define LUMO_RTCM3_999_IFB 8
#define LUMO_RTCM3_999_RESP 19
#define LUMO_RTCM3_999_EPVT 21
#define LUMO_RTCM3_999_AUX 22
#define LUMO_RTCM3_999_RFS 24
#define LUMO_RTCM3_999_FWVER 25
#define LUMO_RTCM3_999_SIGQM2 26
#define LUMO_RTCM3_999_IFBDATA 27
#define LUMO_RTCM3_999_STGSV 28
#define LUMO_RTCM3_999_STGSA 29
#define LUMO_RTCM3_999_STGST 30
#define LUMO_RTCM3_999_SENS 64

/* Sizes of repeated groups. */
#define LUMO_RTCM3_999_SATELLITES 40  /* bits of a satellite mask */
#define LUMO_RTCM3_999_POSQM_METRICS 16
#define LUMO_RTCM3_999_RCC_WORDS 16   /* bits of the page mask */
#define LUMO_RTCM3_999_AUX_WORDS 255
#define LUMO_RTCM3_999_FWVER_TEXT 255
#define LUMO_RTCM3_999_SIGQM2_METRICS 64
#define LUMO_RTCM3_999_STGSA_BANDS 4
#define LUMO_RTCM3_999_NO_SATELLITE 255 /* STGSA list filler */
#define LUMO_RTCM3_999_IFB_VALUES 1024  /* 8 bias x 8 type x 16 IFB mask bits */
#define LUMO_RTCM3_999_IFBDATA_ENTRIES 16
#define LUMO_RTCM3_999_RFS_CW_SLOTS 8
#define LUMO_RTCM3_999_RFS_AGC_SLOTS 4
#define LUMO_RTCM3_999_RFS_NFD_VALUES 6
#define LUMO_RTCM3_999_RFS_AS_LIST 63

/* Frame sizes the packagers write. */
#define LUMO_RTCM3_999_PVT_PAYLOAD 51
#define LUMO_RTCM3_999_PVT_FRAME 57

LUMO_BEGIN_DECLS

/* The classified 999 frame; the layout of LUMO_RTCM3_MSG_Base_T with the sub-type in place of the number. */
typedef struct LUMO_RTCM3_MSG_999_Base_T {
  uint32_t sub_type;                        /* the 8 bits at frame bit 36 */
  uint8_t frame[LUMO_RTCM3_FRAME_CAPACITY]; /* the frame from the preamble on; the rest zero */
  uint16_t frame_length;                    /* as passed by the caller */
} LUMO_RTCM3_MSG_999_Base_T;

/* ---- Status and position ---- */

#define LUMO_RTCM3_999_RSS_FIELDS(X)                                                                          \
  X(U32, tow, 30, U, 1.0, ALWAYS) X(U16, week, 16, U, 1.0, ALWAYS) X(U8, leaps, 8, U, 1.0, ALWAYS)          \
  X(U8, safety_info, 1, U, 1.0, ALWAYS) X(U8, proto_ver, 7, U, 1.0, ALWAYS)                                  \
  X(U32, firm_ver, 24, U, 1.0, ALWAYS) X(U8, safe_state, 8, U, 1.0, ALWAYS)                                  \
  X(U8, sis_error_code, 8, U, 1.0, ALWAYS) X(U8, hw_error_code, 8, U, 1.0, ALWAYS)                           \
  X(U8, pps_status, 8, U, 1.0, ALWAYS) X(U8, time_validity, 4, U, 1.0, ALWAYS)                               \
  X(U32, cons_alm_msk, 32, U, 1.0, ALWAYS) X(U32, mon_alm_msk, 32, U, 1.0, ALWAYS)                           \
  X(U32, cons_msk, 32, U, 1.0, ALWAYS) X(U32, mf_const_mask, 32, U, 1.0, ALWAYS)                             \
  X(DOUBLE, nco_clk_dft, 32, S, 0.0001, ALWAYS) X(U32, bst_sat_type, 5, U, 1.0, ALWAYS)                      \
  X(U32, sat_nv_msk, 32, U, 1.0, ALWAYS)

/* `epo_t` keeps milliseconds in its raw integer and whole seconds in its value; a position of raw 0 is absent. */
#define LUMO_RTCM3_999_PVT_FIELDS(X)                                                                          \
  X(U16, sta_id, 12, U, 1.0, ALWAYS) X(U8, itrf_ry, 6, U, 1.0, ALWAYS) X(U8, qlty_ind, 4, U, 1.0, ALWAYS)    \
  X(U8, num_sat_use, 8, U, 1.0, ABSENT_IF(255)) X(U8, num_sat_view, 8, U, 1.0, ABSENT_IF(255))               \
  X(DOUBLE, hdop, 8, U, 0.1, ABSENT_IF(255)) X(DOUBLE, vdop, 8, U, 0.1, ABSENT_IF(255))                      \
  X(DOUBLE, pdop, 8, U, 0.1, ABSENT_IF(255)) X(DOUBLE, geo_sep, 15, S, 0.01, ABSENT_IF(-16384))              \
  X(I32, age_diff, 24, U, 1.0, ABSENT_IF(16777215)) X(U16, diff_sta_id, 12, U, 1.0, ABSENT_IF(1023))         \
  X(U8, tme_id, 4, U, 1.0, ABSENT_IF(15)) X(U32, epo_t, 30, U, 0.001, ABSENT_IF(1073741823))                 \
  X(U16, wk_num, 16, U, 1.0, ALWAYS) X(U8, leap_s, 8, U, 1.0, ALWAYS)                                        \
  X(DOUBLE, pos_ecef_x, 38, S, 0.0001, ABSENT_IF(0)) X(DOUBLE, pos_ecef_y, 38, S, 0.0001, ABSENT_IF(0))      \
  X(DOUBLE, pos_ecef_z, 38, S, 0.0001, ABSENT_IF(0)) X(DOUBLE, vec_ecef_x, 32, S, 0.000001, ALWAYS)          \
  X(DOUBLE, vec_ecef_y, 32, S, 0.000001, ALWAYS) X(DOUBLE, vec_ecef_z, 32, S, 0.000001, ALWAYS)

#define LUMO_RTCM3_999_POSQM_FIELDS(X)                                                                        \
  X(U32, epo_t, 30, U, 0.001, ABSENT_IF(1073741823)) X(U8, tme_id, 4, U, 1.0, ABSENT_IF(15))                 \
  X(U16, pos_qlty_mtc_mask, 16, U, 1.0, ALWAYS)

/* Fields 4-7 (`status` to `rfu`) are the "RMC A/V field" group. */
#define LUMO_RTCM3_999_EPVT_FIELDS(X)                                                                         \
  X(U16, sta_id, 12, U, 1.0, ALWAYS) X(U8, itrf_ry, 6, U, 1.0, ALWAYS) X(U8, qlty_ind, 4, U, 1.0, ALWAYS)    \
  X(U8, status, 1, U, 1.0, ALWAYS) X(U8, fix_freq_md, 1, U, 1.0, ALWAYS) X(U8, fix_itgrt, 1, U, 1.0, ALWAYS) \
  X(U8, rfu, 1, U, 1.0, ALWAYS) X(U8, num_sat_use, 8, U, 1.0, ABSENT_IF(255))                                \
  X(U8, num_sat_view, 8, U, 1.0, ABSENT_IF(255)) X(DOUBLE, hdop, 8, U, 0.1, ABSENT_IF(255))                  \
  X(DOUBLE, vdop, 8, U, 0.1, ABSENT_IF(255)) X(DOUBLE, pdop, 8, U, 0.1, ABSENT_IF(255))                      \
  X(DOUBLE, geo_sep, 15, S, 0.01, ABSENT_IF(-16384)) X(I32, age_diff, 24, U, 1.0, ABSENT_IF(16777215))       \
  X(U16, diff_sta_id, 12, U, 1.0, ABSENT_IF(1023)) X(U8, tme_id, 4, U, 1.0, ABSENT_IF(15))                   \
  X(U8, tme_vldty, 4, U, 1.0, ALWAYS) X(U32, tow, 30, U, 0.001, ABSENT_IF(1073741823))                       \
  X(U16, wk_num, 16, U, 1.0, ALWAYS) X(U8, leaps, 8, U, 1.0, ALWAYS)                                         \
  X(DOUBLE, lat, 32, S, 0.001, ABSENT_IF(INT32_MIN)) X(DOUBLE, lon, 32, S, 0.001, ABSENT_IF(INT32_MIN))      \
  X(DOUBLE, height, 20, S, 0.1, ABSENT_IF(-524288)) X(DOUBLE, vel_hor, 20, S, 0.1, ABSENT_IF(-524288))       \
  X(DOUBLE, vel_ver, 20, S, 0.1, ABSENT_IF(-524288)) X(DOUBLE, crs_agl, 16, S, 0.1, ABSENT_IF(-32768))       \
  X(DOUBLE, prot_lv_hor, 16, U, 0.01, ABSENT_IF(65535)) X(DOUBLE, prot_lv_ver, 16, U, 0.01, ABSENT_IF(65535)) \
  X(DOUBLE, prot_lv_agl, 16, U, 0.01, ABSENT_IF(65535)) X(I32, recv_clk_bias, 32, S, 1.0, ABSENT_IF(INT32_MIN)) \
  X(I32, recv_clk_drift, 32, S, 1.0, ABSENT_IF(INT32_MIN))
/* The optional pair, read only when at least 40 bits remain before the CRC. */
#define LUMO_RTCM3_999_EPVT_EXTRA_FIELDS(X) \
  X(DOUBLE, ext_val_1, 20, S, 1.0, ABSENT_IF(-524288)) X(DOUBLE, ext_val_2, 20, S, 1.0, ABSENT_IF(-524288))

/* ---- Configuration, response, version, auxiliary ---- */

#define LUMO_RTCM3_999_RCC_FIELDS(X)                                                                          \
  X(U16, resp_id, 10, U, 1.0, ALWAYS) X(U16, cfg_blck, 2, U, 1.0, ALWAYS) X(U8, cfg_page_num, 8, U, 1.0, ALWAYS) \
  X(U8, has_next, 1, U, 1.0, ALWAYS) X(U8, w_flag, 1, U, 1.0, ALWAYS) X(U16, cfg_page_msk, 16, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_RCC_WORD(X) X(U32, cfg_word, 32, U, 1.0, ALWAYS)

#define LUMO_RTCM3_999_RESP_FIELDS(X) X(U16, resp_id, 10, U, 1.0, ALWAYS) X(U16, resp_code, 16, U, 1.0, ALWAYS)

#define LUMO_RTCM3_999_AUX_FIELDS(X) X(U8, type_id, 8, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_AUX_WORD(X) X(I32, data, 32, S, 1.0, ALWAYS)

/* ---- Signal and satellite ---- */

#define LUMO_RTCM3_999_SIGQM2_FIELDS(X) \
  X(U32, tow, 30, U, 1.0, ALWAYS) X(U8, gnss_id, 4, U, 1.0, ALWAYS) X(U64, sat_mask, 40, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_SIGQM2_MASK(X) X(U32, mtc_msk, 32, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_SIGQM2_MASK2(X) X(U32, mtc_msk2, 32, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_SIGQM2_TAIL(X) X(U8, mult_msg_ind, 1, U, 1.0, ALWAYS)

#define LUMO_RTCM3_999_STGSV_FIELDS(X) \
  X(U32, tow, 30, U, 1.0, ALWAYS) X(U8, gnss_id, 4, U, 1.0, ALWAYS) X(U64, sat_mask, 40, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_STGSV_FLDS(X) X(U8, flds_msk, 8, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_STGSV_TAIL(X) X(U8, mlty_msg_ind, 1, U, 1.0, ALWAYS)
/* Per satellite the first `fld_num` of these are read. */
#define LUMO_RTCM3_999_STGSV_SAT_FIELDS(X)                                                                    \
  X(I8, ele, 8, S, 1.0, ABSENT_IF(-128)) X(U16, azi, 9, U, 1.0, ABSENT_IF(511))                              \
  X(U8, b1_CN0, 8, U, 1.0, ABSENT_IF(255)) X(U8, b2_CN0, 8, U, 1.0, ABSENT_IF(255))                          \
  X(U8, b3_CN0, 8, U, 1.0, ABSENT_IF(255))

#define LUMO_RTCM3_999_STGSA_FIELDS(X)                                                                        \
  X(U32, tow, 30, U, 1.0, ALWAYS) X(U8, gnss_id, 4, U, 1.0, ALWAYS) X(U8, mode, 1, U, 1.0, ALWAYS)           \
  X(U8, fix_mode, 2, U, 1.0, ALWAYS) X(U8, band_msk, 4, U, 1.0, ALWAYS)                                      \
  X(DOUBLE, hdop, 8, U, 0.1, ABSENT_IF(255)) X(DOUBLE, vdop, 8, U, 0.1, ABSENT_IF(255))                      \
  X(DOUBLE, pdop, 8, U, 0.1, ABSENT_IF(255)) X(U8, mlty_msg_ind, 1, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_STGSA_BAND_MASK(X) X(U64, sat_mask, 40, U, 1.0, ALWAYS)

#define LUMO_RTCM3_999_STGST_FIELDS(X)                                                                        \
  X(U32, tow, 30, U, 1.0, ALWAYS) X(DOUBLE, gst_v1, 20, U, 0.01, ALWAYS) X(DOUBLE, gst_v2, 20, U, 0.01, ALWAYS) \
  X(DOUBLE, gst_v3, 20, U, 0.01, ALWAYS) X(DOUBLE, gst_v4, 16, S, 0.1, ALWAYS)                               \
  X(DOUBLE, gst_v5, 20, U, 0.01, ALWAYS) X(DOUBLE, gst_v6, 20, U, 0.01, ALWAYS)                              \
  X(DOUBLE, gst_v7, 20, U, 0.01, ALWAYS) X(DOUBLE, gst_v8, 20, U, 0.001, ALWAYS)                             \
  X(DOUBLE, gst_v9, 20, U, 0.001, ALWAYS) X(DOUBLE, gst_v10, 20, U, 0.001, ALWAYS)

/* ---- Bias, RF status, sensors ---- */

#define LUMO_RTCM3_999_IFB_FIELDS(X)                                                                          \
  X(U32, tow, 30, U, 1.0, ALWAYS) X(U8, bias_msk, 8, U, 1.0, ALWAYS) X(U16, ifb_msk, 16, U, 1.0, ALWAYS)     \
  X(U8, type_msk, 8, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_IFB_VALUE(X) X(U16, value, 16, U, 1.0, ALWAYS)

#define LUMO_RTCM3_999_IFBDATA_FIELDS(X)                                                                      \
  X(U32, tow, 30, U, 1.0, ALWAYS) X(U8, hdr_a, 8, U, 1.0, ALWAYS) X(U32, hdr_b, 32, U, 1.0, ALWAYS)          \
  X(U16, ent_msk, 16, U, 1.0, STORED_AS(LUMO_TYPE_U32))
#define LUMO_RTCM3_999_IFBDATA_ENTRY_FIELDS(X)                                                                \
  X(U8, ent_v1, 4, U, 1.0, ALWAYS) X(U8, ent_v2, 8, U, 1.0, ALWAYS) X(U8, ent_v3, 8, U, 1.0, ALWAYS)         \
  X(I16, ent_v4, 16, S, 1.0, ALWAYS) X(U8, ent_v5, 8, U, 1.0, ALWAYS) X(U8, ent_v6, 8, U, 1.0, ALWAYS)       \
  X(U8, ent_v7, 8, U, 1.0, ALWAYS) X(U8, ent_v8, 8, U, 1.0, ALWAYS) X(U8, ent_v9, 8, U, 1.0, ALWAYS)         \
  X(U8, ent_v10, 8, U, 1.0, ALWAYS) X(DOUBLE, ent_v11, 32, U, 0.001, ALWAYS)                                 \
  X(DOUBLE, ent_v12, 32, U, 0.00001, ALWAYS) X(DOUBLE, ent_v13, 32, U, 0.00001, ALWAYS)                      \
  X(DOUBLE, ent_v14, 32, U, 0.001, ALWAYS) X(DOUBLE, ent_v15, 32, U, 0.00001, ALWAYS)                        \
  X(DOUBLE, ent_v16, 32, U, 0.00001, ALWAYS)

#define LUMO_RTCM3_999_RFS_FIELDS(X) X(U32, tow, 30, U, 1.0, ALWAYS) X(U8, status_msk, 8, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_RFS_CW_FIELDS(X)                                                                       \
  X(U8, cw_if_msk, 4, U, 1.0, ALWAYS) X(U8, cw_cnf_sta_msk, 8, U, 1.0, ALWAYS)                               \
  X(U32, cw_cons_msk, 32, U, 1.0, ALWAYS) X(U8, cw_valid_msk, 8, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_RFS_CW_PWR(X) X(U32, cw_pwr, 32, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_RFS_AGC_FIELDS(X) X(U8, agc_valid_msk, 4, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_RFS_AGC_DATA(X) X(U16, agc_data, 12, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_RFS_WBJ_FIELDS(X) \
  X(U8, wbj_jamming_dtcd, 6, U, 1.0, ALWAYS) X(U32, wbj_res, 32, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_RFS_NFD_DDC(X) X(U32, nfd_ddc, 32, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_RFS_ASD_FIELDS(X)                                                                      \
  X(U8, asd_pwr_swt, 1, U, 1.0, ALWAYS) X(U8, asd_op_mde, 1, U, 1.0, ALWAYS)                                 \
  X(U8, asd_rf_path, 3, U, 1.0, ALWAYS) X(U8, asd_sta, 3, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_RFS_AS_FIELDS(X) X(U8, as_format, 6, U, 1.0, ALWAYS)
/* `as_format` 63: a versioned list; 1-62: that many plain entries. */
#define LUMO_RTCM3_999_RFS_AS_LIST_HEAD(X)                                                                    \
  X(U8, as_format_ver, 4, U, 1.0, ALWAYS) X(U32, as_cons_msk, 32, U, 1.0, ALWAYS)                            \
  X(U8, as_lst_len, 6, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_RFS_AS_ENTRY(X) X(U16, as_lst_flds, 16, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_RFS_AS_FMT_ENTRY(X) X(U16, as_fmt_flds, 16, U, 1.0, ALWAYS)

#define LUMO_RTCM3_999_SENS_FIELDS(X) X(DOUBLE, blk_num, 8, U, 1.0, STORED_AS(LUMO_TYPE_U8))
/* Every block opens with its tag; the block type itself is stored with raw and width 0. */
#define LUMO_RTCM3_999_SENS_TAG(X) X(DOUBLE, blk_tag, 32, U, 977.5171, ALWAYS)
#define LUMO_RTCM3_999_SENS_BLOCK0_FIELDS(X) \
  X(U8, b0_v1, 6, U, 1.0, ALWAYS) X(U8, b0_v2, 2, U, 1.0, ALWAYS) X(U32, b0_v3, 30, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_SENS_BLOCK3_FIELDS(X) X(U32, b3_v1, 32, U, 1.0, ALWAYS) X(U8, b3_v2, 1, U, 1.0, ALWAYS)
#define LUMO_RTCM3_999_SENS_BLOCK30_FIELDS(X) \
  X(DOUBLE, acc_x, 16, S, 0.061, ALWAYS) X(DOUBLE, acc_y, 16, S, 0.061, ALWAYS) X(DOUBLE, acc_z, 16, S, 0.061, ALWAYS)
#define LUMO_RTCM3_999_SENS_BLOCK31_FIELDS(X) \
  X(DOUBLE, gyr_x, 16, S, 4.37, ALWAYS) X(DOUBLE, gyr_y, 16, S, 4.37, ALWAYS) X(DOUBLE, gyr_z, 16, S, 4.37, ALWAYS)

/* Members of a table; an array of n field records for a one-row table. */
#define LUMO_RTCM3_999_ARRAY_MEMBER(type, name, bits, kind, scale, rule) LUMO_RTCM3_FIELD_##type##_T name

/* ---- Records: the 999 base, then the fields in frame order ---- */

typedef struct LUMO_RTCM3_MSG_999_RSS_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_RSS_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_MSG_999_RSS_T;

typedef struct LUMO_RTCM3_MSG_999_PVT_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_PVT_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_MSG_999_PVT_T;

/* Slot i belongs to bit i of the mask; only metric 0 (`pro_lv_hor`, 20 bits) is known, so only slot 0 fills. */
typedef struct LUMO_RTCM3_MSG_999_POSQM_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_POSQM_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_FIELD_U32_T pos_qlty_mtc[LUMO_RTCM3_999_POSQM_METRICS];
} LUMO_RTCM3_MSG_999_POSQM_T;

typedef struct LUMO_RTCM3_MSG_999_EPVT_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_EPVT_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_EPVT_EXTRA_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_MSG_999_EPVT_T;

/* The words the page mask selects, packed in frame order: `word_num` = set bits of the mask (0 when absent). */
typedef struct LUMO_RTCM3_MSG_999_RCC_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_RCC_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  uint8_t word_num;
  LUMO_RTCM3_999_RCC_WORD(LUMO_RTCM3_999_ARRAY_MEMBER)[LUMO_RTCM3_999_RCC_WORDS];
} LUMO_RTCM3_MSG_999_RCC_T;

typedef struct LUMO_RTCM3_MSG_999_RESP_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_RESP_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_MSG_999_RESP_T;

/* No field records: `ver_len` and the characters that fit before the CRC (the rest zero). */
typedef struct LUMO_RTCM3_MSG_999_FWVER_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  uint8_t ver_len;
  char ver_str[LUMO_RTCM3_999_FWVER_TEXT]; /* not terminated when 255 characters long */
} LUMO_RTCM3_MSG_999_FWVER_T;

/* The word count comes from the header's payload length: (8 L - 28) / 32. `data_num` counts visited words. */
typedef struct LUMO_RTCM3_MSG_999_AUX_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_AUX_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_AUX_WORD(LUMO_RTCM3_999_ARRAY_MEMBER)[LUMO_RTCM3_999_AUX_WORDS];
  uint8_t data_num;
} LUMO_RTCM3_MSG_999_AUX_T;

/* `mtc_v`[j][k] is metric k of the j-th listed satellite. Every slot holds its value as s32 (a 32-bit raw of
 * 2^31 or more as INT32_MIN; raw keeps the true value) under the metric's own type code. A parse clears only
 * the present flags of the slots: read a slot's value only when it is present. */
typedef struct LUMO_RTCM3_MSG_999_SIGQM2_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_SIGQM2_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  uint8_t satid[LUMO_RTCM3_999_SATELLITES]; /* 1-40, or 41-80 for gnss_id 13 */
  uint8_t satsize;
  LUMO_RTCM3_999_SIGQM2_MASK(LUMO_RTCM3_FIELD_MEMBER)
  uint8_t qlty_mtc; /* bit 31 of mtc_msk: mtc_msk2 follows */
  LUMO_RTCM3_999_SIGQM2_MASK2(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_SIGQM2_TAIL(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_FIELD_I32_T mtc_v[LUMO_RTCM3_999_SATELLITES][LUMO_RTCM3_999_SIGQM2_METRICS];
} LUMO_RTCM3_MSG_999_SIGQM2_T;

typedef struct LUMO_RTCM3_999_STGSV_SAT_T {
  LUMO_RTCM3_999_STGSV_SAT_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_999_STGSV_SAT_T;

/* The 40 bits after the satellite mask are passed over. */
typedef struct LUMO_RTCM3_MSG_999_STGSV_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_STGSV_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  uint8_t satids[LUMO_RTCM3_999_SATELLITES];
  uint8_t sat_num;
  LUMO_RTCM3_999_STGSV_FLDS(LUMO_RTCM3_FIELD_MEMBER)
  uint8_t fld_num; /* set bits of flds_msk; that many of the five satellite fields are read */
  LUMO_RTCM3_999_STGSV_TAIL(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_STGSV_SAT_T sat[LUMO_RTCM3_999_SATELLITES];
} LUMO_RTCM3_MSG_999_STGSV_T;

/* Band b is read when bit b of band_msk is set; unread lists stay LUMO_RTCM3_999_NO_SATELLITE. */
typedef struct LUMO_RTCM3_MSG_999_STGSA_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_STGSA_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_STGSA_BAND_MASK(LUMO_RTCM3_999_ARRAY_MEMBER)[LUMO_RTCM3_999_STGSA_BANDS];
  uint8_t satid[LUMO_RTCM3_999_STGSA_BANDS][LUMO_RTCM3_999_SATELLITES];
  uint8_t bandsize[LUMO_RTCM3_999_STGSA_BANDS];
} LUMO_RTCM3_MSG_999_STGSA_T;

typedef struct LUMO_RTCM3_MSG_999_STGST_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_STGST_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_MSG_999_STGST_T;

/* bias_num x type_num x ifb_num values follow the masks (counts of set bits, 0 for an absent mask). */
typedef struct LUMO_RTCM3_MSG_999_IFB_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_IFB_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  uint8_t bias_num;
  uint8_t ifb_num;
  uint8_t type_num;
  LUMO_RTCM3_999_IFB_VALUE(LUMO_RTCM3_999_ARRAY_MEMBER)[LUMO_RTCM3_999_IFB_VALUES];
} LUMO_RTCM3_MSG_999_IFB_T;

typedef struct LUMO_RTCM3_999_IFBDATA_ENTRY_T {
  uint8_t flag; /* bit i of ent_msk */
  LUMO_RTCM3_999_IFBDATA_ENTRY_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_999_IFBDATA_ENTRY_T;

typedef struct LUMO_RTCM3_MSG_999_IFBDATA_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_IFBDATA_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_IFBDATA_ENTRY_T entry[LUMO_RTCM3_999_IFBDATA_ENTRIES];
} LUMO_RTCM3_MSG_999_IFBDATA_T;

/* Group g is read when bit g of status_msk is set (its flag); slots fill at the index of their mask bit. */
typedef struct LUMO_RTCM3_MSG_999_RFS_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_RFS_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  uint8_t cw_grp;
  LUMO_RTCM3_999_RFS_CW_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_RFS_CW_PWR(LUMO_RTCM3_999_ARRAY_MEMBER)[LUMO_RTCM3_999_RFS_CW_SLOTS];
  uint8_t agc_grp;
  LUMO_RTCM3_999_RFS_AGC_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_RFS_AGC_DATA(LUMO_RTCM3_999_ARRAY_MEMBER)[LUMO_RTCM3_999_RFS_AGC_SLOTS];
  uint8_t wbj_grp;
  LUMO_RTCM3_999_RFS_WBJ_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  uint8_t nfd_grp;
  LUMO_RTCM3_999_RFS_NFD_DDC(LUMO_RTCM3_999_ARRAY_MEMBER)[LUMO_RTCM3_999_RFS_NFD_VALUES];
  uint8_t asd_grp;
  LUMO_RTCM3_999_RFS_ASD_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  uint8_t as_grp;
  LUMO_RTCM3_999_RFS_AS_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_RFS_AS_LIST_HEAD(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_RFS_AS_ENTRY(LUMO_RTCM3_999_ARRAY_MEMBER)[LUMO_RTCM3_999_RFS_AS_LIST];
  LUMO_RTCM3_999_RFS_AS_FMT_ENTRY(LUMO_RTCM3_999_ARRAY_MEMBER)[LUMO_RTCM3_999_RFS_AS_LIST];
} LUMO_RTCM3_MSG_999_RFS_T;

typedef struct LUMO_RTCM3_999_SENS_BLOCK0_T {
  LUMO_RTCM3_FIELD_U8_T blk_type;
  LUMO_RTCM3_999_SENS_TAG(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_SENS_BLOCK0_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_999_SENS_BLOCK0_T;

typedef struct LUMO_RTCM3_999_SENS_BLOCK3_T {
  LUMO_RTCM3_FIELD_U8_T blk_type;
  LUMO_RTCM3_999_SENS_TAG(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_SENS_BLOCK3_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_999_SENS_BLOCK3_T;

typedef struct LUMO_RTCM3_999_SENS_BLOCK30_T {
  LUMO_RTCM3_FIELD_U8_T blk_type;
  LUMO_RTCM3_999_SENS_TAG(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_SENS_BLOCK30_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_999_SENS_BLOCK30_T;

typedef struct LUMO_RTCM3_999_SENS_BLOCK31_T {
  LUMO_RTCM3_FIELD_U8_T blk_type;
  LUMO_RTCM3_999_SENS_TAG(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_SENS_BLOCK31_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
} LUMO_RTCM3_999_SENS_BLOCK31_T;

/* One slot per known block type (0, 3, 30, 31); a type met twice keeps the later block. Blocks of other
 * types are only their type byte. */
typedef struct LUMO_RTCM3_MSG_999_SENS_T {
  LUMO_RTCM3_MSG_999_Base_T base;
  LUMO_RTCM3_999_SENS_FIELDS(LUMO_RTCM3_FIELD_MEMBER)
  LUMO_RTCM3_999_SENS_BLOCK0_T blk0;
  LUMO_RTCM3_999_SENS_BLOCK3_T blk3;
  LUMO_RTCM3_999_SENS_BLOCK30_T blk30;
  LUMO_RTCM3_999_SENS_BLOCK31_T blk31;
} LUMO_RTCM3_MSG_999_SENS_T;

/* ---- Functions ----
 * LUMO_Get_RTCM3_999_Base: zeroes base, copies `length` frame bytes and reads the sub-type. LUMO_OK;
 * LUMO_ERROR_EPARM for NULL; LUMO_ERROR_E2LEN for a length above LUMO_RTCM3_FRAME_CAPACITY (nothing written).
 *
 * Parsers (record, base, frame, length): `frame` and `length` are the whole frame (normally the base's own
 * copy). The record is cleared (SIGQM2: see its record), the base copied into its head and the fields read.
 * The sub-type is not checked. LUMO_OK; LUMO_ERROR_EPARM for a NULL pointer (record untouched), and from
 * SIGQM2 when a reserved metric (8, 9, 17-19, 27-30) is selected for a listed satellite (what was read stays).
 *
 * Packagers (record, frame buffer): write a complete frame from the record's values (present flags are not
 * consulted) with its CRC; only field bits are written, so pass a zeroed buffer. PVT writes
 * LUMO_RTCM3_999_PVT_FRAME bytes; RCC writes one word per set bit of cfg_page_msk (at most 16),
 * ceil((58 + 32 n) / 8) + 6 bytes. The packaged frame parses back to the record's values. LUMO_ERROR_EPARM for
 * a NULL record or buffer. */
LUMO_EXPORT int LUMO_Get_RTCM3_999_Base(LUMO_RTCM3_MSG_999_Base_T* base, const uint8_t* frame, uint16_t length);

#define LUMO_RTCM3_999_DECLARE_PARSER(name)                                                              \
  LUMO_EXPORT int LUMO_Parser_RTCM3_##name(LUMO_RTCM3_MSG_999_##name##_T* record,                       \
                                          const LUMO_RTCM3_MSG_999_Base_T* base, const uint8_t* frame, \
                                          uint16_t length);
/* Every sub-type with a parser, as M(name). */
#define LUMO_RTCM3_999_PARSERS(M)                                                                       \
  M(RSS) M(RCC) M(PVT) M(POSQM) M(IFB) M(RESP) M(EPVT) M(AUX) M(RFS) M(FWVER) M(SIGQM2) M(IFBDATA) M(STGSV) \
  M(STGSA) M(STGST) M(SENS)
LUMO_RTCM3_999_PARSERS(LUMO_RTCM3_999_DECLARE_PARSER)

LUMO_EXPORT int LUMO_Package_RTCM3_PVT(const LUMO_RTCM3_MSG_999_PVT_T* record, uint8_t* frame);
LUMO_EXPORT int LUMO_Package_RTCM3_RCC(const LUMO_RTCM3_MSG_999_RCC_T* record, uint8_t* frame);

LUMO_END_DECLS

#endif

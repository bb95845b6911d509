/* The module maker's PRVL sentences: classification by name and one parser per sentence the program reads.
 *
 * Every record begins with the classified sentence (LUMO_PRVL_Base_T) and continues in one of four layouts:
 *  - set/get reply (_SG_T, and EGMR): msg_type from the first field after the name, the error code, then one
 *    member per value field. For an ERROR reply only err_code (the field after "ERROR") is filled.
 *  - output (_O_T): the message version (first field) as a u8 field record, then the further fields.
 *  - query reply (VER, VERNO, UNIQID): ok (0 when the first field is an "ERROR" reply), the error code, then
 *    the reply's fields.
 *  - standard form (GSV, GSA, RMC, GGA): the message version, the embedded address, the standard record.
 * Parsers zero the record, copy the base into its head and fill the rest: an empty or missing field keeps
 * present 0 and value 0; texts longer than their array are cut. They return LUMO_OK, or LUMO_ERROR_EPARM for
 * a NULL record, base or text. The caller picks the parser by the base's id; parsers do not check it. */
#ifndef LUMO_PRVL_H
#define LUMO_PRVL_H

#include "lumo_sentence_record.h"

/* The library's 76 sentence names, "$PRVL" + word, in id order (0 to 75). Ids 68-74 are reserved: they
 * match no sentence. */
#define LUMO_PRVL_SENTENCE_LIST(NAMED, RESERVED)                                                            \
  NAMED(CFGANTENNA) NAMED(ANTENNASTATUS) NAMED(CFGGEOFENCE) NAMED(GEOFENCESTATUS) NAMED(CFGJAMMING)          \
  NAMED(JAMMINGSTATUS) NAMED(CFGODO) NAMED(ODO) NAMED(AIDPOS) NAMED(CFGCAN) NAMED(CFGMSGRATE) NAMED(CFGSVIN) \
  NAMED(PVT) NAMED(CFGNMEADP) NAMED(CFGRCVRMODE) NAMED(CFGUART) NAMED(CFGPPS) NAMED(CFGPROT)                 \
  NAMED(CFGFIXRATE) NAMED(CFGSBAS) NAMED(CFGCNST) NAMED(GNSSTEMP) NAMED(INS) NAMED(EPE) NAMED(DRCAL)         \
  NAMED(DRPVA) NAMED(VER) NAMED(VERNO) NAMED(EGMR) NAMED(QVER) NAMED(COLD) NAMED(WARM) NAMED(HOT) NAMED(SRR)  \
  NAMED(SAVEPAR) NAMED(RESTOREPAR) NAMED(GNSSSTART) NAMED(GNSSSTOP) NAMED(DEBUGON) NAMED(DEBUGOFF)           \
  NAMED(UNIQID) NAMED(CFGRTCM) NAMED(CFGNMEATID) NAMED(SVINSTATUS) NAMED(VEL) NAMED(CFGRTK) NAMED(TXT)       \
  NAMED(DOP) NAMED(PL) NAMED(SPOOFINGSTATUS) NAMED(CFGRA) NAMED(AIDTIME) NAMED(AIDINI) NAMED(CFGSIGNAL)      \
  NAMED(CFGSAT) NAMED(CFGRSID) NAMED(TAR) NAMED(CFGBLD) NAMED(CFGATTBIAS) NAMED(GSV) NAMED(GSA) NAMED(RMC)   \
  NAMED(GGA) NAMED(RESETODO) NAMED(SETRECVMODE) NAMED(VEHMSG) NAMED(SENMSG) NAMED(FWUPGRADEERROR)            \
  RESERVED(68) RESERVED(69) RESERVED(70) RESERVED(71) RESERVED(72) RESERVED(73) RESERVED(74) NAMED(CFGLBAND)

#define LUMO_PRVL_ID_ENTRY(word) LUMO_PRVL_ID_##word,
#define LUMO_PRVL_ID_RESERVED_ENTRY(number) LUMO_PRVL_ID_RESERVED_##number,
enum {
  LUMO_PRVL_ID_UNKNOWN = -1,
  LUMO_PRVL_SENTENCE_LIST(LUMO_PRVL_ID_ENTRY, LUMO_PRVL_ID_RESERVED_ENTRY) LUMO_PRVL_ID_COUNT
};

/* msg_type of a set/get reply: a later match replaces an earlier one (OK, then W, then R); ERROR wins. */
#define LUMO_PRVL_MSG_ERROR 128
#define LUMO_PRVL_MSG_OK 64
#define LUMO_PRVL_MSG_SET 4 /* "W": reply to a write */
#define LUMO_PRVL_MSG_GET 8 /* "R": reply to a read */

LUMO_BEGIN_DECLS

typedef struct LUMO_PRVL_Base_T {
  int id; /* LUMO_PRVL_ID_*, -1 when the name is not in the list */
  char text[LUMO_SENTENCE_TEXT_CAPACITY];
  uint16_t len;
} LUMO_PRVL_Base_T;

/* Copies the sentence (NUL-terminated) and sets the id by its first field, which ends at ',' or '*'
 * ("$PRVLVERNO*58" has no comma). LUMO_ERROR_E2LEN for a text over 1023 characters (base zeroed, id -1);
 * LUMO_ERROR_EPARM for a NULL pointer. */
LUMO_EXPORT int LUMO_Get_PRVL_Base(LUMO_PRVL_Base_T* base, const char* text, uint16_t len);

#define LUMO_PRVL_PARSER(NAME, RECORD) \
  LUMO_EXPORT int LUMO_Parser_PRVL##NAME(RECORD* record, const LUMO_PRVL_Base_T* base, const char* text, uint16_t len);

/* ---- Set/get replies -------------------------------------------------------------------------------- */

#define LUMO_PRVL_SET_GET_HEAD \
  LUMO_PRVL_Base_T base;       \
  uint8_t msg_type; /* LUMO_PRVL_MSG_*, 0 when the status field matches none */ \
  LUMO_FIELD_I32_T err_code;

#define LUMO_PRVLCFGANTENNA_FIELDS(X) X(U8, power) X(U8, mode)
#define LUMO_PRVLCFGGEOFENCE_FIELDS(X)                                                                    \
  X(U8, index) X(U8, status) X(U8, reserved) X(U8, shape) X(DOUBLE, lat0) X(DOUBLE, lon0)                 \
  X(DOUBLE, lat1_radius) X(DOUBLE, lon1) X(DOUBLE, lat2) X(DOUBLE, lon2) X(DOUBLE, lat3) X(DOUBLE, lon3)
#define LUMO_PRVLCFGJAMMING_FIELDS(X) X(U8, mode)
#define LUMO_PRVLCFGODO_FIELDS(X) X(U8, state) X(DOUBLE, init_dist)
#define LUMO_PRVLCFGCAN_FIELDS(X) \
  X(U8, port_id) X(U8, enable) X(U8, frame_format) X(U8, baudrate) X(U8, data_baudrate)
#define LUMO_PRVLCFGSVIN_FIELDS(X) \
  X(U8, mode) X(U32, min_dur) X(DOUBLE, acc_limit_3d) X(DOUBLE, ecef_x) X(DOUBLE, ecef_y) X(DOUBLE, ecef_z)
/* decimal places of UTC, position, altitude, DOP, speed and course */
#define LUMO_PRVLCFGNMEADP_FIELDS(X) \
  X(U8, utc_dp) X(U8, pos_dp) X(U8, alt_dp) X(U8, dop_dp) X(U8, spd_dp) X(U8, cog_dp)
#define LUMO_PRVLCFGRCVRMODE_FIELDS(X) X(U8, mode)
#define LUMO_PRVLCFGUART_FIELDS(X) \
  X(U8, index) X(I32, baud_rate) X(U8, data_bit) X(U8, parity) X(DOUBLE, stop_bit) X(U8, flow_ctrl)
#define LUMO_PRVLCFGPPS_FIELDS(X) \
  X(U8, index) X(U8, enable) X(U16, duration) X(U8, mode) X(U8, polarity) X(U8, interval)
#define LUMO_PRVLCFGPROT_FIELDS(X) X(U8, port_type) X(U8, port_id) X(U8, input_prot) X(U8, output_prot)
#define LUMO_PRVLCFGFIXRATE_FIELDS(X) X(U32, interval) /* fix interval in ms */
#define LUMO_PRVLCFGSBAS_FIELDS(X) X(HEX_U8, mask)
#define LUMO_PRVLCFGCNST_FIELDS(X) X(U8, gps) X(U8, glonass) X(U8, galileo) X(U8, bds) X(U8, qzss) X(U8, navic)
#define LUMO_PRVLEGMR_FIELDS(X) X(TEXT32, sn)
#define LUMO_PRVLCFGRTCM_FIELDS(X)                                                                  \
  X(U8, msm_type) X(U8, msm_mode) X(I8, msm_elev_thd) X(U8, meas_flag) X(U8, meas_config) X(U8, eph_mode) \
  X(U32, eph_interval)
#define LUMO_PRVLCFGNMEATID_FIELDS(X) X(TEXT2, main_talker_id) X(U8, gsv_talker_id)
#define LUMO_PRVLCFGRTK_FIELDS(X) X(U8, diff_mode) X(U8, rel_mode)
#define LUMO_PRVLCFGRA_FIELDS(X) X(TEXT, mask)
#define LUMO_PRVLCFGSIGNAL_FIELDS(X) \
  X(U32, gps_sig) X(U32, glo_sig) X(U32, gal_sig) X(U32, bds_sig) X(U32, qzs_sig) X(U32, nac_sig)
#define LUMO_PRVLCFGSAT_FIELDS(X) X(U32, system_id) X(U32, signal_id) X(U32, mask_low) X(U32, mask_high)
#define LUMO_PRVLCFGRSID_FIELDS(X) X(U32, id)
#define LUMO_PRVLCFGBLD_FIELDS(X) X(DOUBLE, distance)
#define LUMO_PRVLCFGATTBIAS_FIELDS(X) X(DOUBLE_X16, bias) /* as many as the reply carries */

/* The set/get records parsed by the status rule and their field list alone (entry: name, record suffix). */
#define LUMO_PRVL_SET_GET_LIST(X)                                                                      \
  X(CFGANTENNA, SG) X(CFGGEOFENCE, SG) X(CFGJAMMING, SG) X(CFGODO, SG) X(CFGCAN, SG) X(CFGSVIN, SG)    \
  X(CFGNMEADP, SG) X(CFGRCVRMODE, SG) X(CFGUART, SG) X(CFGPPS, SG) X(CFGPROT, SG) X(CFGFIXRATE, SG)    \
  X(CFGSBAS, SG) X(CFGCNST, SG) X(EGMR, O) X(CFGRTCM, SG) X(CFGNMEATID, SG) X(CFGRTK, SG) X(CFGRA, SG) \
  X(CFGSIGNAL, SG) X(CFGSAT, SG) X(CFGRSID, SG) X(CFGBLD, SG) X(CFGATTBIAS, SG)

#define LUMO_PRVL_DECLARE_SET_GET(NAME, SUFFIX)                                                 \
  typedef struct LUMO_PRVL##NAME##_##SUFFIX##_T {                                               \
    LUMO_PRVL_SET_GET_HEAD                                                                      \
    LUMO_PRVL##NAME##_FIELDS(LUMO_RECORD_MEMBER)                                                \
  } LUMO_PRVL##NAME##_##SUFFIX##_T;                                                             \
  LUMO_PRVL_PARSER(NAME, LUMO_PRVL##NAME##_##SUFFIX##_T)

LUMO_PRVL_SET_GET_LIST(LUMO_PRVL_DECLARE_SET_GET)

/* CFGMSGRATE comes in two forms: "port type, port id, name, rate, version" and "name, rate, version". The
 * first non-numeric field after the status is the name; the port fields stay absent in the short form. */
#define LUMO_PRVLCFGMSGRATE_PORT_FIELDS(X) X(U8, port_type) X(U8, port_id)
#define LUMO_PRVLCFGMSGRATE_MSG_FIELDS(X) X(TEXT, msg_name) X(U8, rate) X(U8, msg_ver)
typedef struct LUMO_PRVLCFGMSGRATE_SG_T {
  LUMO_PRVL_SET_GET_HEAD
  LUMO_PRVLCFGMSGRATE_PORT_FIELDS(LUMO_RECORD_MEMBER)
  LUMO_PRVLCFGMSGRATE_MSG_FIELDS(LUMO_RECORD_MEMBER)
} LUMO_PRVLCFGMSGRATE_SG_T;
LUMO_PRVL_PARSER(CFGMSGRATE, LUMO_PRVLCFGMSGRATE_SG_T)

/* ---- Outputs ---------------------------------------------------------------------------------------- */

#define LUMO_PRVL_OUTPUT_HEAD \
  LUMO_PRVL_Base_T base;      \
  LUMO_FIELD_U8_T msg_ver;

/* Version 1: status (1st) and power indication (3rd); version 2: antenna 1 and 2 status (1st, 2nd) and
 * power indications (3rd, 4th); version 3: status, power indication (3rd) and mode indication (5th). */
#define LUMO_PRVLANTENNASTATUS_FIELDS(X) \
  X(U8, ant1_status) X(U8, ant2_status) X(U8, ant1_power_ind) X(U8, ant2_power_ind) X(U8, mode_ind)
#define LUMO_PRVLGEOFENCESTATUS_FIELDS(X) X(DOUBLE, time) X(U8, state1) X(U8, state2) X(U8, state3) X(U8, state4)
#define LUMO_PRVLJAMMINGSTATUS_FIELDS(X) X(U8, status)
#define LUMO_PRVLODO_FIELDS(X) X(DOUBLE, time) X(U8, state) X(DOUBLE, dist)
#define LUMO_PRVLPVT_FIELDS(X)                                                                           \
  X(U32, tow) X(U32, date) X(DOUBLE, time) X(DOUBLE, res) X(U8, fix_mode) X(U32, num_sat_used)           \
  X(U32, leap_s) X(DOUBLE, lat) X(DOUBLE, lon) X(DOUBLE, alt) X(DOUBLE, sep) X(DOUBLE, vel_n)            \
  X(DOUBLE, vel_e) X(DOUBLE, vel_d) X(DOUBLE, spd) X(DOUBLE, heading) X(DOUBLE, hdop) X(DOUBLE, pdop)
#define LUMO_PRVLGNSSTEMP_FIELDS(X) X(DOUBLE, time) X(DOUBLE, temp) X(U8, status)
/* Version 2 names; version 1 carries the horizontal and vertical error in the first two. */
#define LUMO_PRVLEPE_FIELDS(X) \
  X(DOUBLE, epe_north) X(DOUBLE, epe_east) X(DOUBLE, epe_down) X(DOUBLE, epe_2d) X(DOUBLE, epe_3d)
#define LUMO_PRVLDRCAL_FIELDS(X) X(U8, cal_state) X(U8, nav_type)
#define LUMO_PRVLDRPVA_FIELDS(X)                                                                         \
  X(U32, timestamp) X(DOUBLE, time) X(U8, sol_type) X(DOUBLE, lat) X(DOUBLE, lon) X(DOUBLE, alt)         \
  X(DOUBLE, sep) X(DOUBLE, vel_n) X(DOUBLE, vel_e) X(DOUBLE, vel_d) X(DOUBLE, spd) X(DOUBLE, roll)       \
  X(DOUBLE, pitch) X(DOUBLE, heading)
/* state: survey-in state (0 not running, 2 finished); obs / cfg_dur the progress; mean_x/y/z the ECEF
 * result in metres */
#define LUMO_PRVLSVINSTATUS_FIELDS(X)                                                                    \
  X(U32, tow) X(U8, state) X(DOUBLE, res0) X(DOUBLE, res1) X(DOUBLE, obs) X(DOUBLE, cfg_dur)             \
  X(DOUBLE, mean_x) X(DOUBLE, mean_y) X(DOUBLE, mean_z) X(DOUBLE, mean_acc)
#define LUMO_PRVLVEL_FIELDS(X)                                                                           \
  X(DOUBLE, time) X(DOUBLE, vel_n) X(DOUBLE, vel_e) X(DOUBLE, vel_d) X(DOUBLE, grd_spd) X(DOUBLE, spd)   \
  X(DOUBLE, heading) X(DOUBLE, grd_spd_acc) X(DOUBLE, spd_acc) X(DOUBLE, heading_acc)
#define LUMO_PRVLTXT_FIELDS(X) X(U8, total_num_sen) X(U8, sen_num) X(U8, text_id) X(TEXT, text)
#define LUMO_PRVLDOP_FIELDS(X)                                                                           \
  X(U32, tow) X(DOUBLE, gdop) X(DOUBLE, pdop) X(DOUBLE, tdop) X(DOUBLE, vdop) X(DOUBLE, hdop)            \
  X(DOUBLE, ndop) X(DOUBLE, edop)
#define LUMO_PRVLPL_FIELDS(X)                                                                            \
  X(U32, tow) X(DOUBLE, tmir) X(U8, res1) X(U8, res2) X(U32, pl_pos_n) X(U32, pl_pos_e) X(U32, pl_pos_d) \
  X(U32, pl_vel_n) X(U32, pl_vel_e) X(U32, pl_vel_d) X(U8, res3) X(U8, res4) X(U32, pl_time)
#define LUMO_PRVLSPOOFINGSTATUS_FIELDS(X) X(U8, status)
/* heading in degrees */
#define LUMO_PRVLTAR_FIELDS(X)                                                                           \
  X(DOUBLE, time) X(U8, quality) X(U8, res) X(DOUBLE, length) X(DOUBLE, pitch) X(DOUBLE, roll)           \
  X(DOUBLE, heading) X(DOUBLE, acc_pitch) X(DOUBLE, acc_roll) X(DOUBLE, acc_heading) X(U32, used_sv)

#define LUMO_PRVL_OUTPUT_LIST(X)                                                                       \
  X(ANTENNASTATUS, O) X(GEOFENCESTATUS, O) X(JAMMINGSTATUS, O) X(ODO, O) X(PVT, O) X(GNSSTEMP, O)     \
  X(EPE, O) X(DRCAL, O) X(DRPVA, O) X(SVINSTATUS, O) X(VEL, O) X(TXT, O) X(DOP, O) X(PL, O)           \
  X(SPOOFINGSTATUS, O) X(TAR, O)

#define LUMO_PRVL_DECLARE_OUTPUT(NAME, SUFFIX)                                                  \
  typedef struct LUMO_PRVL##NAME##_##SUFFIX##_T {                                               \
    LUMO_PRVL_OUTPUT_HEAD                                                                       \
    LUMO_PRVL##NAME##_FIELDS(LUMO_RECORD_MEMBER)                                                \
  } LUMO_PRVL##NAME##_##SUFFIX##_T;                                                             \
  LUMO_PRVL_PARSER(NAME, LUMO_PRVL##NAME##_##SUFFIX##_T)

LUMO_PRVL_OUTPUT_LIST(LUMO_PRVL_DECLARE_OUTPUT)

/* INS is an output without a version field: its fields start right after the name. */
#define LUMO_PRVLINS_FIELDS(X)                                                                           \
  X(U32, timestamp) X(U8, sol_type) X(DOUBLE, lat) X(DOUBLE, lon) X(DOUBLE, height) X(DOUBLE, vel_n)     \
  X(DOUBLE, vel_e) X(DOUBLE, vel_d) X(DOUBLE, roll) X(DOUBLE, pitch) X(DOUBLE, yaw)
typedef struct LUMO_PRVLINS_O_T {
  LUMO_PRVL_Base_T base;
  LUMO_PRVLINS_FIELDS(LUMO_RECORD_MEMBER)
} LUMO_PRVLINS_O_T;
LUMO_PRVL_PARSER(INS, LUMO_PRVLINS_O_T)

/* ---- Query replies ---------------------------------------------------------------------------------- */

#define LUMO_PRVL_QUERY_HEAD \
  LUMO_PRVL_Base_T base;     \
  uint8_t ok; /* 0 for an "ERROR" reply, whose err_code is the next field */ \
  LUMO_FIELD_I32_T err_code;

/* VER (also the QVER sentence): version type (first field), then four texts (fields 2 to 5). */
#define LUMO_PRVLVER_FIELDS(X) \
  X(U16, ver_type) X(TEXT, ver_name) X(TEXT, ver_str) X(TEXT, build_date) X(TEXT, build_time)
typedef struct LUMO_PRVLVER_O_T {
  LUMO_PRVL_QUERY_HEAD
  LUMO_PRVLVER_FIELDS(LUMO_RECORD_MEMBER)
} LUMO_PRVLVER_O_T;
LUMO_PRVL_PARSER(VER, LUMO_PRVLVER_O_T)

/* VERNO: a main-version reply carries version, build date and build time (fields 1 to 3); a "SUB" reply
 * carries the sub-version after "SUB", stored in ver_str. */
#define LUMO_PRVLVERNO_FIELDS(X) X(TEXT, ver_str) X(TEXT, build_date) X(TEXT, build_time)
typedef struct LUMO_PRVLVERNO_Q_T {
  LUMO_PRVL_QUERY_HEAD
  uint8_t main_version; /* 0 when the first field contains "SUB" */
  LUMO_PRVLVERNO_FIELDS(LUMO_RECORD_MEMBER)
} LUMO_PRVLVERNO_Q_T;
LUMO_PRVL_PARSER(VERNO, LUMO_PRVLVERNO_Q_T)

/* UNIQID: status, then the identifier's length and the identifier. */
#define LUMO_PRVLUNIQID_FIELDS(X) X(U8, length) X(TEXT, id)
typedef struct LUMO_PRVLUNIQID_Q_T {
  LUMO_PRVL_QUERY_HEAD
  LUMO_PRVLUNIQID_FIELDS(LUMO_RECORD_MEMBER)
} LUMO_PRVLUNIQID_Q_T;
LUMO_PRVL_PARSER(UNIQID, LUMO_PRVLUNIQID_Q_T)

LUMO_END_DECLS

#endif

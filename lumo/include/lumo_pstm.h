/* The dead-reckoning engine's PSTM sentences: classification by name and one parser per sentence.
 *
 * Every record begins with the classified sentence (LUMO_PSTM_Base_T), then holds one member per sentence
 * field in sentence order (see lumo_sentence_record.h for the member kinds). Parsers zero the record, copy
 * the base into its head and fill the rest: an empty or missing field keeps present 0 and value 0; texts
 * longer than their array are cut. They return LUMO_OK, or LUMO_ERROR_EPARM for a NULL record, base or
 * text. The caller picks the parser by the base's id; parsers do not check it. */
#ifndef LUMO_PSTM_H
#define LUMO_PSTM_H

#include "lumo_sentence_record.h"

/* The ten sentence names, "$PSTM" + word, in id order (0 to 9). */
#define LUMO_PSTM_SENTENCE_LIST(X) \
  X(DRCONFID) X(DRBSD) X(DRGPS) X(DRPVA) X(DRSINT) X(DRSVF) X(DRCAL) X(DR1) X(DR2) X(DRSENMSG)

#define LUMO_PSTM_ID_ENTRY(word) LUMO_PSTM_ID_##word,
enum { LUMO_PSTM_ID_UNKNOWN = -1, LUMO_PSTM_SENTENCE_LIST(LUMO_PSTM_ID_ENTRY) LUMO_PSTM_ID_COUNT };

LUMO_BEGIN_DECLS

typedef struct LUMO_PSTM_Base_T {
  int id; /* LUMO_PSTM_ID_*, -1 when the name is not one of the ten */
  char text[LUMO_SENTENCE_TEXT_CAPACITY];
  uint16_t len;
} LUMO_PSTM_Base_T;

/* Copies the sentence (NUL-terminated) and sets the id by its first field, which ends at ',' or '*'.
 * LUMO_ERROR_E2LEN for a text over 1023 characters (base zeroed, id -1); LUMO_ERROR_EPARM for NULL. */
LUMO_EXPORT int LUMO_Get_PSTM_Base(LUMO_PSTM_Base_T* base, const char* text, uint16_t len);

#define LUMO_PSTM_PARSER(NAME, RECORD) \
  LUMO_EXPORT int LUMO_Parser_PSTM##NAME(RECORD* record, const LUMO_PSTM_Base_T* base, const char* text, uint16_t len);

#define LUMO_PSTMDR1_FIELDS(X)                                                                         \
  X(DOUBLE, m_pitch) X(DOUBLE, m_roll) X(DOUBLE, m_yaw) X(DOUBLE, gsz) X(DOUBLE, gbx) X(DOUBLE, gby)   \
  X(DOUBLE, gbz) X(DOUBLE, abx) X(DOUBLE, aby) X(DOUBLE, abz) X(DOUBLE, odometer_scale)                \
  X(DOUBLE, res1_baro) X(DOUBLE, res2_baro)
/* The two calibration fields are kept as received text only. */
#define LUMO_PSTMDR2_FIELDS(X)                                                                         \
  X(TEXT, imu_cal) X(TEXT, as_cal) X(U8, motion_status) X(U16, err_code) X(U8, sr)                     \
  X(DOUBLE, cross_track_error) X(DOUBLE, along_track_error) X(U8, sa) X(DOUBLE, vro_ws) X(U8, vro_st)
#define LUMO_PSTMDRBSD_FIELDS(X)                                                                       \
  X(DOUBLE, time_stamp) X(U32, cpu_time) X(DOUBLE, gyro_x_bias_sd) X(DOUBLE, gyro_y_bias_sd)           \
  X(DOUBLE, gyro_z_bias_sd) X(DOUBLE, acc_x_bias_sd) X(DOUBLE, acc_y_bias_sd) X(DOUBLE, acc_z_bias_sd)
#define LUMO_PSTMDRCAL_FIELDS(X)                                                                       \
  X(U8, dr_is_calib) X(U8, odo_is_calib) X(U8, gyro_sensitivity_is_calib) X(U8, gyro_bias_is_calib)     \
  X(HEX_U8, imu_flag) X(U8, gyro_integrity_flag) X(U8, acc_integrity) X(CHAR, dr_calib_status)
#define LUMO_PSTMDRCONFID_FIELDS(X)                                                                    \
  X(DOUBLE, lat_std_dev) X(DOUBLE, lon_std_dev) X(DOUBLE, heading_std_dev) X(DOUBLE, reserved1)        \
  X(DOUBLE, gyro_bias_std_dev) X(DOUBLE, odo_scale_std_dev) X(DOUBLE, reserved2)                       \
  X(DOUBLE, acc_offset_std_dev) X(DOUBLE, height_std_dev) X(DOUBLE, major_semi_axis)                   \
  X(DOUBLE, minor_semi_axis) X(DOUBLE, ellipse_angle) X(DOUBLE, speed_std_dev)
#define LUMO_PSTMDRGPS_FIELDS(X)                                                                       \
  X(DOUBLE, lat) X(DOUBLE, lon) X(DOUBLE, vn) X(DOUBLE, ve) X(DOUBLE, pdop) X(DOUBLE, hdop)            \
  X(DOUBLE, vdop) X(DOUBLE, rms_pos_residual) X(DOUBLE, rms_vel_residual) X(DOUBLE, v_up) X(DOUBLE, height)
#define LUMO_PSTMDRPVA_FIELDS(X)                                                                       \
  X(DOUBLE, time_stamp) X(DOUBLE, cpu_time) X(DOUBLE, latitude) X(DOUBLE, longitude) X(DOUBLE, height) \
  X(DOUBLE, v_north) X(DOUBLE, v_east) X(DOUBLE, v_up) X(DOUBLE, pitch) X(DOUBLE, roll) X(DOUBLE, heading)
#define LUMO_PSTMDRSINT_FIELDS(X)                                                                      \
  X(U32, gyro_sample_count) X(U32, acc_sample_count) X(U32, pres_sample_count) X(U32, odometer_count)  \
  X(DOUBLE, gyro_int_time) X(DOUBLE, acc_int_time) X(DOUBLE, pressure_int_time) X(DOUBLE, gyro_x_avg)  \
  X(DOUBLE, gyro_y_avg) X(DOUBLE, gyro_z_avg) X(DOUBLE, acc_x_avg) X(DOUBLE, acc_y_avg)                \
  X(DOUBLE, acc_z_avg) X(DOUBLE, pres_avg)
/* The first field is stored but not named by the sentence's documentation. */
#define LUMO_PSTMDRSVF_FIELDS(X)                                                                       \
  X(DOUBLE, first) X(DOUBLE, cpu_time) X(DOUBLE, x_acceleration) X(DOUBLE, y_acceleration)             \
  X(DOUBLE, z_acceleration) X(DOUBLE, x_angular_rate) X(DOUBLE, y_angular_rate) X(DOUBLE, z_angular_rate)

/* The records whose fields follow the name one to one (entry: name, record suffix). */
#define LUMO_PSTM_RECORD_LIST(X) \
  X(DR1, O) X(DR2, O) X(DRBSD, O) X(DRCAL, O) X(DRCONFID, O) X(DRGPS, O) X(DRPVA, O) X(DRSINT, O) X(DRSVF, O)

#define LUMO_PSTM_DECLARE_RECORD(NAME, SUFFIX)                 \
  typedef struct LUMO_PSTM##NAME##_##SUFFIX##_T {              \
    LUMO_PSTM_Base_T base;                                     \
    LUMO_PSTM##NAME##_FIELDS(LUMO_RECORD_MEMBER)               \
  } LUMO_PSTM##NAME##_##SUFFIX##_T;                            \
  LUMO_PSTM_PARSER(NAME, LUMO_PSTM##NAME##_##SUFFIX##_T)

LUMO_PSTM_RECORD_LIST(LUMO_PSTM_DECLARE_RECORD)

/* DRSENMSG: a message id, then by id: 3 (odometer) and 24 (temperature) time stamp, value and flag;
 * 30 (accelerometer) and 31 (gyroscope) time stamp and three axes. Nothing more is read for other ids. */
#define LUMO_PSTMDRSENMSG_TIME_FIELDS(X) X(DOUBLE, time_stamp)
#define LUMO_PSTMDRSENMSG_SCALAR_FIELDS(X) X(DOUBLE, value) X(U8, flag)
#define LUMO_PSTMDRSENMSG_AXES_FIELDS(X) X(DOUBLE, x) X(DOUBLE, y) X(DOUBLE, z)
#define LUMO_PSTMDRSENMSG_ODOMETER 3
#define LUMO_PSTMDRSENMSG_TEMPERATURE 24
#define LUMO_PSTMDRSENMSG_ACCELEROMETER 30
#define LUMO_PSTMDRSENMSG_GYROSCOPE 31
typedef struct LUMO_PSTMDRSENMSG_O_T {
  LUMO_PSTM_Base_T base;
  LUMO_FIELD_U8_T msg_id;
  LUMO_PSTMDRSENMSG_TIME_FIELDS(LUMO_RECORD_MEMBER)
  LUMO_PSTMDRSENMSG_SCALAR_FIELDS(LUMO_RECORD_MEMBER)
  LUMO_PSTMDRSENMSG_AXES_FIELDS(LUMO_RECORD_MEMBER)
} LUMO_PSTMDRSENMSG_O_T;
LUMO_PSTM_PARSER(DRSENMSG, LUMO_PSTMDRSENMSG_O_T)

/* The desktop program copies this record whole; its size is fixed. */
#define LUMO_PSTMDRCAL_O_SIZE 3176
LUMO_STATIC_ASSERT(sizeof(LUMO_PSTMDRCAL_O_T) == LUMO_PSTMDRCAL_O_SIZE, "LUMO_PSTMDRCAL_O_T must be 3176 bytes");

LUMO_END_DECLS

#endif

/* RBX, the module's framed binary protocol: frame checksum, byte-wise extractor, classified frame and the
 * message records with their parsers.
 *
 * Frame: 'D' 'V' | class | id | payload length L (LE16, 0-1016) | L payload bytes | checksum A, B.
 * The checksum is an 8-bit Fletcher sum over class, id, length and payload (L + 4 bytes). All payload numbers
 * are little-endian. */
#ifndef LUMO_RBX_H
#define LUMO_RBX_H

#include "lumo_base.h"

#define LUMO_RBX_FRAME_CAPACITY 1024
#define LUMO_RBX_MAX_PAYLOAD 1016 /* a longer length field is rejected */
#define LUMO_RBX_HEADER_SIZE 6    /* sync, class, id, length */
#define LUMO_RBX_FRAME_OVERHEAD 8 /* header and the two checksum bytes */
#define LUMO_RBX_SYNC_1 0x44      /* 'D' */
#define LUMO_RBX_SYNC_2 0x56      /* 'V' */
#define LUMO_RBX_FRAME_KIND 4     /* frame kind of a completed frame */

LUMO_BEGIN_DECLS

/* A classified frame; the head of every RBX message record. */
typedef struct LUMO_RBX_MSG_Base {
  uint8_t msg_class;
  uint8_t msg_id;
  uint16_t class_id;       /* class * 256 + id */
  uint16_t payload_length; /* frame bytes 4-5 */
  uint8_t frame[LUMO_RBX_FRAME_CAPACITY]; /* the whole frame, sync and checksum included; the rest zero */
  uint16_t frame_length;                  /* bytes held, L + 8 for a complete frame */
} LUMO_RBX_MSG_Base;

/* Extractor state, one per byte stream. A reset (all zero) is the idle state. */
typedef struct LUMO_RBX_StateMachine_T {
  uint8_t frame[LUMO_RBX_FRAME_CAPACITY]; /* from the first sync byte on */
  uint16_t count;                         /* bytes held */
  uint16_t payload_length;                /* from frame bytes 4-5 */
  uint16_t computed_checksum;             /* A * 256 + B over the frame */
  uint16_t received_checksum;             /* the frame's last two bytes as A * 256 + B */
  uint8_t complete;                       /* 1 while the buffer holds a complete frame with a good checksum */
  int32_t frame_kind;                     /* LUMO_RBX_FRAME_KIND once a frame completed, else 0 */
  int32_t state;                          /* 0 idle, 1 first sync seen, 2 header, 3 payload and checksum */
} LUMO_RBX_StateMachine_T;

/* Fletcher-8 checksum A * 256 + B over `length` bytes; 0 for NULL data or fewer than 4 bytes.
 * One function under the names of the protocols that share the checksum. */
LUMO_EXPORT uint16_t LUMO_Check_RBX(const char* data, unsigned length);
LUMO_EXPORT uint16_t LUMO_Check_VNC(const char* data, unsigned length);
LUMO_EXPORT uint16_t LUMO_Check_VNCHX7T(const char* data, unsigned length);

/* One operation under two names: zero the whole state (idle). */
LUMO_EXPORT int LUMO_Reset_RBX_State(LUMO_RBX_StateMachine_T* state);
LUMO_EXPORT int LUMO_Init_RBX_State(LUMO_RBX_StateMachine_T* state);

/* Feeds one byte. LUMO_OK when taken; a complete frame shows only as `complete` = 1, and the next byte clears
 * it, so consume the frame before feeding on. LUMO_ERROR_E2LEN for a length field above 1016,
 * LUMO_ERROR_ECHECKSUM for a bad checksum (the frame is dropped either way), LUMO_ERROR_EPARM for NULL. */
LUMO_EXPORT int LUMO_RBX_Extract(LUMO_RBX_StateMachine_T* state, char byte);

/* Clears `out`, copies `frame_length` frame bytes and takes class, id and payload length from bytes 2-5.
 * LUMO_ERROR_EPARM for NULL, LUMO_ERROR_E2LEN (nothing written) for a length above 1024. */
LUMO_EXPORT int LUMO_Get_RBX_Base(LUMO_RBX_MSG_Base* out, const char* frame, uint16_t frame_length);

/* ---- Message records ----
 * Every record is the frame's base followed by its fields in payload order. A text field of n payload bytes is
 * n + 1 bytes long and always ends in a zero; payload bytes beyond the frame read as zero.
 *
 * Fixed layouts are given as field lists X(kind, name, payload offset, text length); one list declares the
 * record here and drives its parser, so the two cannot drift. Kinds: U8, U16, U32, U64, F32, WORD32 and WORD64
 * (four or eight bytes whose type the protocol does not fix), TEXT, RAW (a byte area without terminator) and
 * UNREAD (a u8 the parser leaves zero). The 'V' 'N' families (lumo_vnc.h) build their records from these kinds
 * and share the field lists where their messages have the same layouts. */

/* Four bytes copied as they are; read them as the type the message uses. */
typedef union LUMO_RBX_Word32_T {
  uint8_t bytes[4];
  uint32_t u32;
  int32_t i32;
  float f32;
} LUMO_RBX_Word32_T;

/* Eight bytes copied as they are. */
typedef union LUMO_RBX_Word64_T {
  uint8_t bytes[8];
  uint64_t u64;
  int64_t i64;
  double f64;
} LUMO_RBX_Word64_T;

#define LUMO_RBX_MEMBER_U8(name, size) uint8_t name;
#define LUMO_RBX_MEMBER_UNREAD(name, size) uint8_t name;
#define LUMO_RBX_MEMBER_U16(name, size) uint16_t name;
#define LUMO_RBX_MEMBER_U32(name, size) uint32_t name;
#define LUMO_RBX_MEMBER_U64(name, size) uint64_t name;
#define LUMO_RBX_MEMBER_F32(name, size) float name;
#define LUMO_RBX_MEMBER_WORD32(name, size) LUMO_RBX_Word32_T name;
#define LUMO_RBX_MEMBER_WORD64(name, size) LUMO_RBX_Word64_T name;
#define LUMO_RBX_MEMBER_TEXT(name, size) char name[(size) + 1];
#define LUMO_RBX_MEMBER_RAW(name, size) uint8_t name[size]; /* payload bytes as they stand, no terminator */
#define LUMO_RBX_MEMBER(kind, name, offset, size) LUMO_RBX_MEMBER_##kind(name, size)

/* Acknowledgement of a command (0x01 0x01); `result`: 0 executed, 1 invalid parameters, 2 failed. */
#define LUMO_RBX_ACK_FIELDS(X) X(U8, byte_0, 0, 0) X(U8, byte_1, 1, 0) X(U8, result, 2, 0) X(U8, byte_3, 3, 0)

/* CFG-UART (0x02 0x01), serial interface setting. */
#define LUMO_RBX_UART_FIELDS(X)                                                                             \
  X(U8, port_id, 0, 0) X(U8, status, 1, 0) X(U8, reserved_1, 2, 0) X(U8, reserved_2, 3, 0)                   \
  X(U32, baud_rate, 4, 0) X(U8, data_bits, 8, 0) X(UNREAD, reserved_3, 0, 0) X(U8, parity, 9, 0)            \
  X(U8, stop_bits, 10, 0)

/* SEN-IMUCALSTATUS (0x10 0x02): 0 no parameters or error, 1 calibration incomplete, 2 passed. */
#define LUMO_RBX_IMUCALSTATUS_FIELDS(X) X(U8, status, 0, 0)

/* Settings and information blocks without a fixed class and id; field meanings are the module's. */
#define LUMO_RBX_ONE_U8_FIELDS(X) X(U8, field_1, 0, 0)
#define LUMO_RBX_TWO_U8_FIELDS(X) X(U8, field_1, 0, 0) X(U8, field_2, 1, 0)
#define LUMO_RBX_FIVE_U8_FIELDS(X) \
  X(U8, field_1, 0, 0) X(U8, field_2, 1, 0) X(U8, field_3, 2, 0) X(U8, field_4, 3, 0) X(U8, field_5, 4, 0)
#define LUMO_RBX_ONE_U16_FIELDS(X) X(U16, field_1, 0, 0)
#define LUMO_RBX_TWO_U16_FIELDS(X) X(U16, field_1, 0, 0) X(U16, field_2, 2, 0)
#define LUMO_RBX_ONE_WORD32_FIELDS(X) X(WORD32, field_1, 0, 0)
#define LUMO_RBX_TWO_WORD32_FIELDS(X) X(WORD32, field_1, 0, 0) X(WORD32, field_2, 4, 0)
#define LUMO_RBX_MODBUS_FIELDS(X)                                                                     \
  X(U8, field_1, 0, 0) X(U8, field_2, 1, 0) X(U16, field_3, 2, 0) X(U16, field_4, 4, 0)               \
  X(U16, field_5, 6, 0) X(U16, field_6, 8, 0)
#define LUMO_RBX_SERIAL_FIELDS(X)                                                                     \
  X(WORD32, field_1, 0, 0) X(U8, field_2, 4, 0) X(U8, field_3, 5, 0) X(U8, field_4, 6, 0)             \
  X(U16, field_5, 7, 0)
#define LUMO_RBX_APN_FIELDS(X) X(TEXT, apn, 0, 101)
#define LUMO_RBX_HOST_FIELDS(X) X(TEXT, text_1, 0, 32) X(U16, field_2, 32, 0)
/* Login records carry credentials: nothing in the library prints them. */
#define LUMO_RBX_LOGIN_FIELDS(X) X(TEXT, text_1, 0, 32) X(TEXT, text_2, 32, 32) X(TEXT, text_3, 64, 32)
#define LUMO_RBX_CLOUD_FIELDS(X) X(TEXT, text_1, 0, 32) X(TEXT, text_2, 32, 32)
#define LUMO_RBX_THREE_TEXT16_FIELDS(X) X(TEXT, text_1, 0, 16) X(TEXT, text_2, 16, 16) X(TEXT, text_3, 32, 16)
#define LUMO_RBX_BASIC_INFO1_FIELDS(X)                                                                \
  X(TEXT, text_1, 0, 32) X(TEXT, text_2, 32, 16) X(TEXT, text_3, 48, 16) X(TEXT, text_4, 64, 8)       \
  X(TEXT, text_5, 72, 9)
#define LUMO_RBX_BASIC_INFO2_FIELDS(X)                                                                \
  X(TEXT, text_1, 0, 20) X(TEXT, text_2, 20, 20) X(TEXT, text_3, 40, 20) X(TEXT, text_4, 60, 32)      \
  X(TEXT, text_5, 92, 32) X(TEXT, text_6, 124, 32)
#define LUMO_RBX_SIM_CARD_FIELDS(X) X(TEXT, text_1, 0, 16) X(TEXT, text_2, 16, 16) X(U8, field_3, 32, 0)
#define LUMO_RBX_TEXT6_1_TO_6(X)                                                                      \
  X(TEXT, text_1, 0, 6) X(TEXT, text_2, 6, 6) X(TEXT, text_3, 12, 6) X(TEXT, text_4, 18, 6)           \
  X(TEXT, text_5, 24, 6) X(TEXT, text_6, 30, 6)
#define LUMO_RBX_TEXT6_7_TO_12(X)                                                                     \
  X(TEXT, text_7, 36, 6) X(TEXT, text_8, 42, 6) X(TEXT, text_9, 48, 6) X(TEXT, text_10, 54, 6)        \
  X(TEXT, text_11, 60, 6) X(TEXT, text_12, 66, 6)
#define LUMO_RBX_DEV_STATE_FIELDS(X) \
  LUMO_RBX_TEXT6_1_TO_6(X) LUMO_RBX_TEXT6_7_TO_12(X) X(TEXT, text_13, 72, 16) X(TEXT, text_14, 88, 16)
#define LUMO_RBX_GNSS_VALUE_CLASS_FIELDS(X)                                                           \
  LUMO_RBX_TEXT6_1_TO_6(X) X(U8, field_7, 36, 0) X(U8, field_8, 37, 0) X(U8, field_9, 38, 0)          \
  X(U8, field_10, 39, 0) X(U8, field_11, 40, 0) X(U8, field_12, 41, 0) X(U8, field_13, 42, 0)          \
  X(U8, field_14, 43, 0)
#define LUMO_RBX_SELF_CHECK_FIELDS(X) \
  LUMO_RBX_TEXT6_1_TO_6(X) LUMO_RBX_TEXT6_7_TO_12(X) X(TEXT, text_13, 72, 6)

/* Every fixed-layout message as M(parser suffix, record, field list). */
#define LUMO_RBX_FIXED_MESSAGES(M)                                                       \
  M(ACK, LUMO_RBX_ACK, LUMO_RBX_ACK_FIELDS)                                              \
  M(UART, LUMO_RBX_UART, LUMO_RBX_UART_FIELDS)                                           \
  M(1002, LUMO_RBX_IMUCALSTATUS, LUMO_RBX_IMUCALSTATUS_FIELDS)                           \
  M(CFG_Auto_Enable, LUMO_RBX_CFG_Auto_Enable, LUMO_RBX_ONE_U8_FIELDS)                   \
  M(CFG_CORS_Mode, LUMO_RBX_CFG_CORS_Mode, LUMO_RBX_ONE_U8_FIELDS)                       \
  M(CFG_Console_Output, LUMO_RBX_CFG_Console_Output, LUMO_RBX_ONE_U8_FIELDS)             \
  M(CFG_DevStateReportPeriod, LUMO_RBX_CFG_DevStateReportPeriod, LUMO_RBX_ONE_U8_FIELDS) \
  M(CFG_Energy_State, LUMO_RBX_CFG_Energy_State, LUMO_RBX_ONE_U8_FIELDS)                 \
  M(CFG_GGA_DataEnable, LUMO_RBX_CFG_GGA_DataEnable, LUMO_RBX_ONE_U8_FIELDS)             \
  M(CFG_GnssAntEnable, LUMO_RBX_CFG_GnssAntEnable, LUMO_RBX_ONE_U8_FIELDS)               \
  M(CFG_LocateMode, LUMO_RBX_CFG_LocateMode, LUMO_RBX_ONE_U8_FIELDS)                     \
  M(CFG_MEMS_Enable_1, LUMO_RBX_CFG_MEMS_Enable_1, LUMO_RBX_ONE_U8_FIELDS)               \
  M(CFG_MEMS_Enable_2, LUMO_RBX_CFG_MEMS_Enable_2, LUMO_RBX_ONE_U8_FIELDS)               \
  M(CFG_ProjectMode, LUMO_RBX_CFG_ProjectMode, LUMO_RBX_ONE_U8_FIELDS)                   \
  M(CFG_NolvCloud_Type, LUMO_RBX_CFG_NolvCloud_Type, LUMO_RBX_ONE_U8_FIELDS)             \
  M(CFG_RTCM_DataEnable_1, LUMO_RBX_CFG_RTCM_DataEnable_1, LUMO_RBX_ONE_U8_FIELDS)       \
  M(CFG_RTCM_DataEnable_2, LUMO_RBX_CFG_RTCM_DataEnable_2, LUMO_RBX_ONE_U8_FIELDS)       \
  M(CFG_SampleReportPeriod_1, LUMO_RBX_CFG_SampleReportPeriod_1, LUMO_RBX_ONE_U8_FIELDS) \
  M(CFG_SampleReportPeriod_3, LUMO_RBX_CFG_SampleReportPeriod_3, LUMO_RBX_ONE_U8_FIELDS) \
  M(CFG_USB_Port_State, LUMO_RBX_CFG_USB_Port_State, LUMO_RBX_ONE_U8_FIELDS)             \
  M(CFG_WorkMode, LUMO_RBX_CFG_WorkMode, LUMO_RBX_ONE_U8_FIELDS)                         \
  M(CFG_SampleReportPeriod_2, LUMO_RBX_CFG_SampleReportPeriod_2, LUMO_RBX_TWO_U8_FIELDS) \
  M(CFG_SatelliteSystem, LUMO_RBX_CFG_SatelliteSystem, LUMO_RBX_FIVE_U8_FIELDS)          \
  M(CFG_NMEA_SamplePeriod, LUMO_RBX_CFG_NMEA_SamplePeriod, LUMO_RBX_ONE_U16_FIELDS)      \
  M(CFG_MEMS_Alarm_Cfg, LUMO_RBX_CFG_MEMS_Alarm_Cfg, LUMO_RBX_TWO_U16_FIELDS)            \
  M(CFG_ElevationMaskAngle, LUMO_RBX_CFG_ElevationMaskAngle, LUMO_RBX_ONE_WORD32_FIELDS) \
  M(CFG_MEMS_Threshold, LUMO_RBX_CFG_MEMS_Threshold, LUMO_RBX_TWO_WORD32_FIELDS)         \
  M(CFG_ModbusRTU, LUMO_RBX_CFG_ModbusRTU, LUMO_RBX_MODBUS_FIELDS)                       \
  M(CFG_RS232, LUMO_RBX_CFG_RS232, LUMO_RBX_SERIAL_FIELDS)                               \
  M(CFG_RS485, LUMO_RBX_CFG_RS485, LUMO_RBX_SERIAL_FIELDS)                               \
  M(CFG_APN_Con, LUMO_RBX_CFG_APN_Con, LUMO_RBX_APN_FIELDS)                              \
  M(CFG_Caster_HostCfg_1, LUMO_RBX_CFG_Caster_HostCfg_1, LUMO_RBX_HOST_FIELDS)           \
  M(CFG_Caster_HostCfg_2, LUMO_RBX_CFG_Caster_HostCfg_2, LUMO_RBX_HOST_FIELDS)           \
  M(CFG_SelfCORS_HostCfg, LUMO_RBX_CFG_SelfCORS_HostCfg, LUMO_RBX_HOST_FIELDS)           \
  M(CFG_Caster_LoginCfg_1, LUMO_RBX_CFG_Caster_LoginCfg_1, LUMO_RBX_LOGIN_FIELDS)        \
  M(CFG_Caster_LoginCfg_2, LUMO_RBX_CFG_Caster_LoginCfg_2, LUMO_RBX_LOGIN_FIELDS)        \
  M(CFG_SelfCORS_LoginCfg, LUMO_RBX_CFG_SelfCORS_LoginCfg, LUMO_RBX_LOGIN_FIELDS)        \
  M(CFG_NolvCloud_Cfg, LUMO_RBX_CFG_NolvCloud_Cfg, LUMO_RBX_CLOUD_FIELDS)                \
  M(CFG_NolvRTK_Cfg, LUMO_RBX_CFG_NolvRTK_Cfg, LUMO_RBX_CLOUD_FIELDS)                    \
  M(CFG_DevSN_Cfg, LUMO_RBX_CFG_DevSN_Cfg, LUMO_RBX_THREE_TEXT16_FIELDS)                 \
  M(CFG_FixedCoord_Cfg, LUMO_RBX_CFG_FixedCoord_Cfg, LUMO_RBX_THREE_TEXT16_FIELDS)       \
  M(INF_BasicInfo1, LUMO_RBX_INF_BasicInfo1, LUMO_RBX_BASIC_INFO1_FIELDS)                \
  M(INF_BasicInfo2, LUMO_RBX_INF_BasicInfo2, LUMO_RBX_BASIC_INFO2_FIELDS)                \
  M(INF_SIM_Card, LUMO_RBX_INF_SIM_Card, LUMO_RBX_SIM_CARD_FIELDS)                       \
  M(INF_DevState, LUMO_RBX_INF_DevState, LUMO_RBX_DEV_STATE_FIELDS)                      \
  M(INF_GNSS_ValueClass, LUMO_RBX_INF_GNSS_ValueClass, LUMO_RBX_GNSS_VALUE_CLASS_FIELDS) \
  M(INF_SelfCheck, LUMO_RBX_INF_SelfCheck, LUMO_RBX_SELF_CHECK_FIELDS)

/* Declares each fixed record and its parser:
 *   int LUMO_Parser_RBX_<suffix>(record* out, const LUMO_RBX_MSG_Base* base, const char* frame,
 *                                uint16_t payload_length);
 * Clears `out`, copies the base into its head and reads the fields from the base's copy of the frame (`frame`
 * must be non-NULL; the payload length argument is not used). LUMO_OK, or LUMO_ERROR_EPARM for a NULL
 * pointer (nothing written). */
#define LUMO_RBX_DECLARE_FIXED(suffix, record, FIELDS)                                                     \
  typedef struct record {                                                                                  \
    LUMO_RBX_MSG_Base base;                                                                                \
    FIELDS(LUMO_RBX_MEMBER)                                                                                \
  } record;                                                                                                \
  LUMO_EXPORT int LUMO_Parser_RBX_##suffix(record* out, const LUMO_RBX_MSG_Base* base, const char* frame, \
                                           uint16_t payload_length);
LUMO_RBX_FIXED_MESSAGES(LUMO_RBX_DECLARE_FIXED)

/* ---- Messages whose layout depends on their length or contents ---- */

#define LUMO_RBX_VERSION_TEXT_LENGTH 32 /* INF-VER version text */
#define LUMO_RBX_VERSION_10_LENGTH 10
#define LUMO_RBX_VERSION_8_LENGTH 8
#define LUMO_RBX_VERSION_PAYLOAD_LENGTH 256 /* INF-VER payload copy */
#define LUMO_RBX_INTVER_TEXT_LENGTH 31      /* INF-INTVER text */
#define LUMO_RBX_SN_CAPACITY 32             /* INF-SN serial bytes and their terminating zero */

/* CFG-MSG (0x02 0x10), output rate of one message. `imu_index` (1 first, 2 second IMU) only when the
 * payload length argument is exactly 6, else 0. */
typedef struct LUMO_RBX_CFG_MSG {
  LUMO_RBX_MSG_Base base;
  uint8_t msg_class;
  uint8_t msg_id;
  uint16_t rate; /* Hz */
  uint8_t version;
  uint8_t imu_index;
} LUMO_RBX_CFG_MSG;

/* INF-VER (0x06 0x01): payload = version text, a 10-character and an 8-character text. A payload of 18 bytes
 * or less gives LUMO_ERROR_EPARM with only `payload` filled. Texts longer than their fields are cut. */
typedef struct LUMO_RBX_INF_VER {
  LUMO_RBX_MSG_Base base;
  char version[LUMO_RBX_VERSION_TEXT_LENGTH + 1];
  char version_10[LUMO_RBX_VERSION_10_LENGTH + 1];
  char version_8[LUMO_RBX_VERSION_8_LENGTH + 1];
  char payload[LUMO_RBX_VERSION_PAYLOAD_LENGTH + 1];
} LUMO_RBX_INF_VER;

/* INF-SN (0x06 0x02): id (1 module serial number) and L - 1 serial bytes (binary). L - 1 of 32 or more
 * (L = 0 included) gives LUMO_ERROR_EPARM with only the id filled. */
typedef struct LUMO_RBX_INF_SN {
  LUMO_RBX_MSG_Base base;
  uint8_t sn_id;
  uint8_t sn[LUMO_RBX_SN_CAPACITY];
  uint8_t sn_length;
} LUMO_RBX_INF_SN;

/* INF-INTVER (0x06 0x10): id 1 main version (id, text, 10- and 8-character texts; L >= 20), ids 2 sub version
 * and 12 IMU algorithm (id and text; L >= 2); any other id fills only the id. A payload too short for its id
 * gives LUMO_ERROR_EPARM with the id filled. */
typedef struct LUMO_RBX_INF_INVER {
  LUMO_RBX_MSG_Base base;
  uint8_t ver_id;
  char text[LUMO_RBX_INTVER_TEXT_LENGTH + 1];
  char version_10[LUMO_RBX_VERSION_10_LENGTH + 1];
  char version_8[LUMO_RBX_VERSION_8_LENGTH + 1];
} LUMO_RBX_INF_INVER;

/* SEN-IMU (0x10 0x01): with version 2 and a payload length argument of 38 the IMU index is byte 1 and the
 * values start at byte 2; otherwise the index stays 0 and the values start at byte 1. */
typedef struct LUMO_RBX_SEN_IMU {
  LUMO_RBX_MSG_Base base;
  uint8_t version;
  uint8_t imu_index;
  uint64_t timestamp;
  float temperature;
  float gyro_x, gyro_y, gyro_z;
  float acc_x, acc_y, acc_z;
} LUMO_RBX_SEN_IMU;

/* Same arguments, clearing and NULL handling as the fixed parsers; the payload length argument is read only
 * by LUMO_Parser_RBX_CFG_MSG and LUMO_Parser_RBX_1001. */
LUMO_EXPORT int LUMO_Parser_RBX_CFG_MSG(LUMO_RBX_CFG_MSG* out, const LUMO_RBX_MSG_Base* base, const char* frame,
                                        uint16_t payload_length);
LUMO_EXPORT int LUMO_Parser_RBX_INF_VER(LUMO_RBX_INF_VER* out, const LUMO_RBX_MSG_Base* base, const char* frame,
                                        uint16_t payload_length);
LUMO_EXPORT int LUMO_Parser_RBX_INF_SN(LUMO_RBX_INF_SN* out, const LUMO_RBX_MSG_Base* base, const char* frame,
                                       uint16_t payload_length);
LUMO_EXPORT int LUMO_Parser_RBX_INF_INVER(LUMO_RBX_INF_INVER* out, const LUMO_RBX_MSG_Base* base,
                                          const char* frame, uint16_t payload_length);
LUMO_EXPORT int LUMO_Parser_RBX_1001(LUMO_RBX_SEN_IMU* out, const LUMO_RBX_MSG_Base* base, const char* frame,
                                     uint16_t payload_length);

LUMO_END_DECLS

#endif

/* The HX7T receiver's 'V' 'N' message set: its extractor (frame kind 6), classifier and fifty parsers. The
 * frame, state and base records are those of lumo_vnc.h; the records keep class * 256 + id as their code. */
#ifndef LUMO_VNCHX7T_H
#define LUMO_VNCHX7T_H

#include "lumo_vnc.h"

#define LUMO_VNCHX7T_APN_LENGTH 102
#define LUMO_VNCHX7T_VERSION_TEXT_LENGTH 32  /* INF_BuildVersion version characters */
#define LUMO_VNCHX7T_RAW_LENGTH 257          /* INF_BuildVersion payload copy */
#define LUMO_VNCHX7T_INVER_VERSION_FIELD 32  /* INF_INVER version field, terminator included */
#define LUMO_VNCHX7T_INVER_TEXT_CAPACITY 52  /* version, date and time fields as one text (kinds 2 and 12) */

LUMO_BEGIN_DECLS

/* One operation under two names: zero the whole state. */
LUMO_EXPORT int LUMO_Init_VNCHX7T_State(LUMO_VNC_StateMachine_T* state);
LUMO_EXPORT int LUMO_Reset_VNCHX7T_State(LUMO_VNC_StateMachine_T* state);
/* As LUMO_VNC_Extract, with frame kind 6. */
LUMO_EXPORT int LUMO_VNCHX7T_Extract(LUMO_VNC_StateMachine_T* state, int byte);
/* As LUMO_Get_VNC_Base. */
LUMO_EXPORT int LUMO_Get_VNCHX7T_Base(LUMO_VNC_MSG_Base* base, const char* frame, uint16_t frame_length);

/* ---- Records: the base, then the message's fields in payload order ----
 * The settings and information blocks have the layouts of the RBX blocks of the same names and use their
 * field lists (lumo_rbx.h); 32-bit values are copied bit for bit into four-byte words. */

/* Access point name: the whole payload (the frame length less 8), at most 102 bytes. */
#define LUMO_VNCHX7T_APN_FIELDS(X) X(RAW, apn, 0, LUMO_VNCHX7T_APN_LENGTH)

/* Every message read straight from a field list, as M(message name, field list). */
#define LUMO_VNCHX7T_FIXED_MESSAGES(M)                          \
  M(ACK, LUMO_RBX_ACK_FIELDS)                                   \
  M(CFG_Auto_Enable, LUMO_RBX_ONE_U8_FIELDS)                    \
  M(CFG_BaseTransMode, LUMO_RBX_ONE_U8_FIELDS)                  \
  M(CFG_CORS_Mode, LUMO_RBX_ONE_U8_FIELDS)                      \
  M(CFG_Console_Output, LUMO_RBX_ONE_U8_FIELDS)                 \
  M(CFG_DevStateReportPeriod, LUMO_RBX_ONE_U8_FIELDS)           \
  M(CFG_Energy_State, LUMO_RBX_ONE_U8_FIELDS)                   \
  M(CFG_GGA_DataEnable, LUMO_RBX_ONE_U8_FIELDS)                 \
  M(CFG_GnssAntEnable, LUMO_RBX_ONE_U8_FIELDS)                  \
  M(CFG_LocateMode, LUMO_RBX_ONE_U8_FIELDS)                     \
  M(CFG_MEMS_Enable_1, LUMO_RBX_ONE_U8_FIELDS)                  \
  M(CFG_MEMS_Enable_2, LUMO_RBX_ONE_U8_FIELDS)                  \
  M(CFG_ProjectMode, LUMO_RBX_ONE_U8_FIELDS)                    \
  M(CFG_NolvCloud_Type, LUMO_RBX_ONE_U8_FIELDS)                 \
  M(CFG_RTCM_DataEnable_1, LUMO_RBX_ONE_U8_FIELDS)              \
  M(CFG_RTCM_DataEnable_2, LUMO_RBX_ONE_U8_FIELDS)              \
  M(CFG_SampleReportPeriod_1, LUMO_RBX_ONE_U8_FIELDS)           \
  M(CFG_SampleReportPeriod_3, LUMO_RBX_ONE_U8_FIELDS)           \
  M(CFG_SolutionMode, LUMO_RBX_ONE_U8_FIELDS)                   \
  M(CFG_USB_Port_State, LUMO_RBX_ONE_U8_FIELDS)                 \
  M(CFG_WorkMode, LUMO_RBX_ONE_U8_FIELDS)                       \
  M(CFG_SampleReportPeriod_2, LUMO_RBX_TWO_U8_FIELDS)           \
  M(CFG_SolutionModeParams, LUMO_RBX_TWO_U8_FIELDS)             \
  M(CFG_SatelliteSystem, LUMO_RBX_FIVE_U8_FIELDS)               \
  M(CFG_NMEA_SamplePeriod, LUMO_RBX_ONE_U16_FIELDS)             \
  M(CFG_MEMS_Alarm_Cfg, LUMO_RBX_TWO_U16_FIELDS)                \
  M(CFG_ElevationMaskAngle, LUMO_RBX_ONE_WORD32_FIELDS)         \
  M(CFG_MEMS_Threshold, LUMO_RBX_TWO_WORD32_FIELDS)             \
  M(CFG_ModbusRTU, LUMO_RBX_MODBUS_FIELDS)                      \
  M(CFG_RS232, LUMO_RBX_SERIAL_FIELDS)                          \
  M(CFG_RS485, LUMO_RBX_SERIAL_FIELDS)                          \
  M(CFG_Caster_HostCfg_1, LUMO_RBX_HOST_FIELDS)                 \
  M(CFG_Caster_HostCfg_2, LUMO_RBX_HOST_FIELDS)                 \
  M(CFG_SelfCORS_HostCfg, LUMO_RBX_HOST_FIELDS)                 \
  M(CFG_Caster_LoginCfg_1, LUMO_RBX_LOGIN_FIELDS)               \
  M(CFG_Caster_LoginCfg_2, LUMO_RBX_LOGIN_FIELDS)               \
  M(CFG_SelfCORS_LoginCfg, LUMO_RBX_LOGIN_FIELDS)               \
  M(CFG_NolvCloud_Cfg, LUMO_RBX_CLOUD_FIELDS)                   \
  M(CFG_NolvRTK_Cfg, LUMO_RBX_CLOUD_FIELDS)                     \
  M(CFG_DevSN_Cfg, LUMO_RBX_THREE_TEXT16_FIELDS)                \
  M(CFG_FixedCoord_Cfg, LUMO_RBX_THREE_TEXT16_FIELDS)           \
  M(CFG_APN_Con, LUMO_VNCHX7T_APN_FIELDS)                       \
  M(INF_BasicInfo1, LUMO_RBX_BASIC_INFO1_FIELDS)                \
  M(INF_BasicInfo2, LUMO_RBX_BASIC_INFO2_FIELDS)                \
  M(INF_DevState, LUMO_RBX_DEV_STATE_FIELDS)                    \
  M(INF_GNSS_ValueClass, LUMO_RBX_GNSS_VALUE_CLASS_FIELDS)      \
  M(INF_SelfCheck, LUMO_RBX_SELF_CHECK_FIELDS)                  \
  M(INF_SIM_Card, LUMO_RBX_SIM_CARD_FIELDS)

/* Declares each record LUMO_VNCHX7T_<name> and its parser:
 *   int LUMO_Parser_VNCHX7T_<name>(record* out, const LUMO_VNC_MSG_Base* base, const char* frame,
 *                                  uint16_t length);
 * Every parser clears `out`, copies the base into its head and reads the fields from the base's copy of the
 * frame; payload bytes beyond the frame read as zero. The last argument is not read. LUMO_OK, or
 * LUMO_ERROR_EPARM for a NULL pointer (nothing written). */
#define LUMO_VNCHX7T_DECLARE_FIXED(name, FIELDS)                                                     \
  typedef struct LUMO_VNCHX7T_##name {                                                               \
    LUMO_VNC_MSG_Base base;                                                                          \
    FIELDS(LUMO_RBX_MEMBER)                                                                          \
  } LUMO_VNCHX7T_##name;                                                                             \
  LUMO_EXPORT int LUMO_Parser_VNCHX7T_##name(LUMO_VNCHX7T_##name* out, const LUMO_VNC_MSG_Base* base, \
                                             const char* frame, uint16_t length);
LUMO_VNCHX7T_FIXED_MESSAGES(LUMO_VNCHX7T_DECLARE_FIXED)

/* Build version: a text, a 10-character date and an 8-character time measured from the end of the payload,
 * and the payload itself (at most 257 bytes). L of 18 or less gives LUMO_ERROR_EPARM ("ver len error") with
 * only the raw copy filled; a version text above 32 characters is cut. */
typedef struct LUMO_VNCHX7T_INF_BuildVersion {
  LUMO_VNC_MSG_Base base;
  char version[LUMO_VNCHX7T_VERSION_TEXT_LENGTH + 1];
  char date[LUMO_VNC_DATE_LENGTH + 1];
  char time[LUMO_VNC_TIME_LENGTH + 1];
  uint8_t raw[LUMO_VNCHX7T_RAW_LENGTH];
} LUMO_VNCHX7T_INF_BuildVersion;

/* Internal version by kind (byte 0): kind 1 carries a version text (at most 31 characters), a 10-character
 * date and an 8-character time measured from the end (L of at least 20); kinds 2 and 12 one text from byte 1
 * that may run on through the date and time fields (`text`, at most 51 characters; L of at least 2); other
 * kinds only the kind. A payload too short for its kind gives LUMO_ERROR_EPARM ("ver len error"). */
typedef struct LUMO_VNCHX7T_INF_INVER {
  LUMO_VNC_MSG_Base base;
  uint8_t kind;
  union {
    struct {
      char version[LUMO_VNCHX7T_INVER_VERSION_FIELD];
      char date[LUMO_VNC_DATE_LENGTH + 1];
      char time[LUMO_VNC_TIME_LENGTH + 1];
    };
    char text[LUMO_VNCHX7T_INVER_TEXT_CAPACITY];
  };
} LUMO_VNCHX7T_INF_INVER;

LUMO_EXPORT int LUMO_Parser_VNCHX7T_INF_BuildVersion(LUMO_VNCHX7T_INF_BuildVersion* out,
                                                     const LUMO_VNC_MSG_Base* base, const char* frame,
                                                     uint16_t length);
LUMO_EXPORT int LUMO_Parser_VNCHX7T_INF_INVER(LUMO_VNCHX7T_INF_INVER* out, const LUMO_VNC_MSG_Base* base,
                                              const char* frame, uint16_t length);

LUMO_END_DECLS

#endif

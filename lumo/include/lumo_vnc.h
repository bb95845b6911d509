/* 'V' 'N' frames of the maker's receivers: the frame, the extractor state and the classified frame that both
 * families share (VNC here, HX7T in lumo_vnchx7t.h), and the VNC message set.
 *
 * Frame: 'V' 'N' | class | id | payload length L (LE16, 0-1016) | L payload bytes | checksum A, B. The checksum
 * is the 8-bit Fletcher sum over class, id, length and payload (L + 4 bytes; LUMO_Check_VNC). Payload numbers
 * are little-endian and copied without scaling. There is no dispatcher: the caller picks the parser by class
 * and id. */
#ifndef LUMO_VNC_H
#define LUMO_VNC_H

#include "lumo_base.h"
#include "lumo_rbx.h" /* the shared checksum and record field kinds */

#define LUMO_VNC_FRAME_CAPACITY 1024
#define LUMO_VNC_MAX_PAYLOAD 1016 /* a longer length field is rejected */
#define LUMO_VNC_HEADER_SIZE 6
#define LUMO_VNC_FRAME_OVERHEAD 8
#define LUMO_VNC_SYNC_1 0x56 /* 'V' */
#define LUMO_VNC_SYNC_2 0x4E /* 'N' */
#define LUMO_VNC_FRAME_KIND 5     /* frame kind set by LUMO_VNC_Extract */
#define LUMO_VNCHX7T_FRAME_KIND 6 /* frame kind set by LUMO_VNCHX7T_Extract */

/* Type codes that the VNC parsers write into their record's msg_code (1001 and 1002 keep class * 256 + id). */
#define LUMO_VNC_TYPE_ACK 0
#define LUMO_VNC_TYPE_UART 1
#define LUMO_VNC_TYPE_CFG_WMODE 2
#define LUMO_VNC_TYPE_INF_VER 6
#define LUMO_VNC_TYPE_INF_SN 7
#define LUMO_VNC_TYPE_INF_UNIQID 8
#define LUMO_VNC_TYPE_FAC_SN 9
#define LUMO_VNC_KEEP_CODE (-1)

#define LUMO_VNC_VERSION_TEXT_LENGTH 31 /* INF_VER version characters */
#define LUMO_VNC_DATE_LENGTH 10
#define LUMO_VNC_TIME_LENGTH 8
#define LUMO_VNC_SN_CAPACITY 32 /* serial number characters and their terminating zero */
#define LUMO_VNC_UNIQID_LENGTH 12
#define LUMO_VNC_SAMPLE_VALUES 7 /* 32-bit values of a 1001 sample */

LUMO_BEGIN_DECLS

/* Extractor state, one per byte stream. A reset (all zero) is the idle state. */
typedef struct LUMO_VNC_StateMachine_T {
  uint8_t frame[LUMO_VNC_FRAME_CAPACITY]; /* from the 'V' on */
  uint16_t count;                         /* bytes held; the frame length once complete */
  uint16_t payload_length;                /* L, from frame bytes 4-5 */
  uint16_t computed_checksum;             /* A * 256 + B over the frame */
  uint16_t received_checksum;             /* the frame's last two bytes as A * 256 + B */
  uint8_t complete;                       /* 1 while the buffer holds a complete frame with a good checksum */
  uint32_t frame_kind;                    /* LUMO_VNC_FRAME_KIND or LUMO_VNCHX7T_FRAME_KIND with `complete` */
  int32_t state;                          /* 0 wait 'V', 1 wait 'N', 2 header, 3 payload and checksum */
} LUMO_VNC_StateMachine_T;

/* A classified frame; the head of every record of both families. */
typedef struct LUMO_VNC_MSG_Base {
  uint8_t msg_class;
  uint8_t msg_id;
  uint16_t msg_code;       /* class * 256 + id; the VNC parsers put their type code here */
  uint16_t payload_length; /* frame bytes 4-5 */
  uint8_t frame[LUMO_VNC_FRAME_CAPACITY]; /* the whole frame, sync to checksum; the rest zero */
  uint16_t frame_length;                  /* the length given to Get_Base */
} LUMO_VNC_MSG_Base;

/* One operation under two names: zero the whole state. */
LUMO_EXPORT int LUMO_Init_VNC_State(LUMO_VNC_StateMachine_T* state);
LUMO_EXPORT int LUMO_Reset_VNC_State(LUMO_VNC_StateMachine_T* state);

/* Feeds the low 8 bits of `byte`. LUMO_OK when taken; a complete frame shows only as `complete` = 1, and the
 * next byte clears it, so take the frame first. LUMO_ERROR_E2LEN for a length field above 1016 (at the sixth
 * byte), LUMO_ERROR_ECHECKSUM for a bad checksum; the frame is dropped either way. LUMO_ERROR_EPARM for NULL.
 * A 'V' that breaks the sync opens a frame itself. */
LUMO_EXPORT int LUMO_VNC_Extract(LUMO_VNC_StateMachine_T* state, int byte);

/* Clears `base`, copies `frame_length` frame bytes and takes class, id, code and payload length from them.
 * LUMO_ERROR_EPARM for NULL, LUMO_ERROR_E2LEN (nothing written) for a length above 1024. */
LUMO_EXPORT int LUMO_Get_VNC_Base(LUMO_VNC_MSG_Base* base, const char* frame, uint16_t frame_length);

/* ---- VNC records: the base, then the message's fields in payload order ---- */

/* Configured work mode: four bytes, two 32-bit and three 64-bit values copied bit for bit. */
#define LUMO_VNC_CFG_WMODE_FIELDS(X)                                                                  \
  X(U8, field_1, 0, 0) X(U8, field_2, 1, 0) X(U8, field_3, 2, 0) X(U8, field_4, 3, 0)                 \
  X(WORD32, word32_1, 4, 0) X(WORD32, word32_2, 8, 0) X(WORD64, word64_1, 12, 0)                      \
  X(WORD64, word64_2, 20, 0) X(WORD64, word64_3, 28, 0)

/* Records read straight from their field list, as M(parser suffix, record, field list, type code). The
 * acknowledgement, the serial interface and the IMU calibration status have the RBX layouts. */
#define LUMO_VNC_FIXED_MESSAGES(M)                                                   \
  M(ACK, LUMO_VNC_ACK, LUMO_RBX_ACK_FIELDS, LUMO_VNC_TYPE_ACK)                       \
  M(UART, LUMO_VNC_UART, LUMO_RBX_UART_FIELDS, LUMO_VNC_TYPE_UART)                   \
  M(CFG_WMODE, LUMO_VNC_CFG_WMODE, LUMO_VNC_CFG_WMODE_FIELDS, LUMO_VNC_TYPE_CFG_WMODE) \
  M(1002, LUMO_VNC_1002_T, LUMO_RBX_IMUCALSTATUS_FIELDS, LUMO_VNC_KEEP_CODE)

/* Declares each fixed record and its parser:
 *   int LUMO_Parser_VNC_<suffix>(record* out, const LUMO_VNC_MSG_Base* base, const char* frame,
 *                                uint16_t payload_length);
 * Every VNC parser clears `out`, copies the base into its head, writes its type code and reads the fields
 * from the base's copy of the frame; payload bytes beyond the frame read as zero. LUMO_OK, or
 * LUMO_ERROR_EPARM for a NULL pointer (nothing written). Only LUMO_Parser_VNC_1001 reads its last argument. */
#define LUMO_VNC_DECLARE_FIXED(suffix, record, FIELDS, code)                                                \
  typedef struct record {                                                                                   \
    LUMO_VNC_MSG_Base base;                                                                                 \
    FIELDS(LUMO_RBX_MEMBER)                                                                                 \
  } record;                                                                                                 \
  LUMO_EXPORT int LUMO_Parser_VNC_##suffix(record* out, const LUMO_VNC_MSG_Base* base, const char* frame, \
                                           uint16_t payload_length);
LUMO_VNC_FIXED_MESSAGES(LUMO_VNC_DECLARE_FIXED)

/* Version: a text, a separator, a 10-character date, a separator and an 8-character time, measured from the end
 * of the payload. L of 20 or less gives LUMO_ERROR_EPARM ("ver len error") with the base and type code filled;
 * a longer version text is cut to its field. The type code goes into the caller's base too. */
typedef struct LUMO_VNC_INF_VER {
  LUMO_VNC_MSG_Base base;
  char version[LUMO_VNC_VERSION_TEXT_LENGTH + 1];
  char date[LUMO_VNC_DATE_LENGTH + 1];
  char time[LUMO_VNC_TIME_LENGTH + 1];
} LUMO_VNC_INF_VER;

/* Serial number: an id byte, then L - 1 characters. L of 0 or above 32 gives LUMO_ERROR_EPARM ("buffer
 * overflow") with the base, type code and id filled. The type code goes into the caller's base too. */
typedef struct LUMO_VNC_INF_SN {
  LUMO_VNC_MSG_Base base;
  uint8_t sn_id;
  char sn[LUMO_VNC_SN_CAPACITY];
  uint8_t sn_length;
} LUMO_VNC_INF_SN;

/* Factory serial number: as INF_SN, without the length. */
typedef struct LUMO_VNC_FAC_SN {
  LUMO_VNC_MSG_Base base;
  uint8_t sn_id;
  char sn[LUMO_VNC_SN_CAPACITY];
} LUMO_VNC_FAC_SN;

/* Unique identifier: the payload bytes as they stand, at most 12. */
typedef struct LUMO_VNC_INF_UNIQID {
  LUMO_VNC_MSG_Base base;
  uint8_t uniqid[LUMO_VNC_UNIQID_LENGTH];
} LUMO_VNC_INF_UNIQID;

/* IMU sample (class 0x10, id 0x01): with kind 2 and a payload length argument of 38 the sub-kind is byte 1 and
 * the values start at byte 2; otherwise the sub-kind stays 0 and the values start at byte 1. */
typedef struct LUMO_VNC_1001_T {
  LUMO_VNC_MSG_Base base;
  uint8_t kind;
  uint8_t sub_kind;
  LUMO_RBX_Word64_T value_64;
  LUMO_RBX_Word32_T values_32[LUMO_VNC_SAMPLE_VALUES];
} LUMO_VNC_1001_T;

LUMO_EXPORT int LUMO_Parser_VNC_INF_VER(LUMO_VNC_INF_VER* out, LUMO_VNC_MSG_Base* base, const char* frame,
                                        uint16_t payload_length);
LUMO_EXPORT int LUMO_Parser_VNC_INF_SN(LUMO_VNC_INF_SN* out, LUMO_VNC_MSG_Base* base, const char* frame,
                                       uint16_t payload_length);
LUMO_EXPORT int LUMO_Parser_VNC_FAC_SN(LUMO_VNC_FAC_SN* out, const LUMO_VNC_MSG_Base* base, const char* frame,
                                       uint16_t payload_length);
LUMO_EXPORT int LUMO_Parser_VNC_INF_UNIQID(LUMO_VNC_INF_UNIQID* out, const LUMO_VNC_MSG_Base* base,
                                           const char* frame, uint16_t payload_length);
LUMO_EXPORT int LUMO_Parser_VNC_1001(LUMO_VNC_1001_T* out, const LUMO_VNC_MSG_Base* base, const char* frame,
                                     uint16_t payload_length);

LUMO_END_DECLS

#endif

/* RTCM 3 transport: the byte-wise frame extractor, the classified frame record, and the field record that every
 * parsed RTCM 3 message (and message 999) is built from.
 *
 * Frame: D3 | 6 reserved bits, 10-bit payload length N | N payload bytes (first 12 bits: message number) |
 *        CRC-24Q over everything before it (3 bytes, MSB first). A frame is N + 6 bytes, at most 1029. */
#ifndef LUMO_RTCM3_H
#define LUMO_RTCM3_H

#include "lumo_base.h"

#define LUMO_RTCM3_PREAMBLE 0xD3
#define LUMO_RTCM3_HEADER_SIZE 3      /* preamble and length field */
#define LUMO_RTCM3_CRC_SIZE 3
#define LUMO_RTCM3_MAX_PAYLOAD 1023   /* the largest 10-bit length */
#define LUMO_RTCM3_FRAME_CAPACITY 1030 /* one byte above the largest frame */

/* Extractor states. */
#define LUMO_RTCM3_STATE_HUNTING 0 /* waiting for the preamble */
#define LUMO_RTCM3_STATE_HEADER 1  /* reading the length field */
#define LUMO_RTCM3_STATE_PAYLOAD 2
#define LUMO_RTCM3_STATE_CRC 3     /* also the resting state after a complete or failed frame */

/* Navigation system bits of LUMO_GetRTCMMSMSYS. */
#define LUMO_RTCM3_SYS_NONE 0xFFFFFFFFu
#define LUMO_RTCM3_SYS_GPS 1u
#define LUMO_RTCM3_SYS_SBAS 2u
#define LUMO_RTCM3_SYS_GLONASS 4u
#define LUMO_RTCM3_SYS_GALILEO 8u
#define LUMO_RTCM3_SYS_QZSS 16u
#define LUMO_RTCM3_SYS_BEIDOU 32u
#define LUMO_RTCM3_SYS_NAVIC 64u

/* One parsed bit field: present is 1 when the field was read and is valid; value is raw x scale in the field's
 * own type (integers truncated toward zero); type is its LUMO_TYPE_* code; raw the bits as read; bits the width.
 * One struct per value type, all declared by this macro so the layout is written once. */
#define LUMO_RTCM3_FIELD_DECLARE(name, value_type) \
  typedef struct name {                            \
    uint8_t present;                               \
    value_type value;                              \
    int32_t type;                                  \
    int64_t raw;                                   \
    uint8_t bits;                                  \
  } name

LUMO_RTCM3_FIELD_DECLARE(LUMO_RTCM3_FIELD_CHAR_T, char);
LUMO_RTCM3_FIELD_DECLARE(LUMO_RTCM3_FIELD_U8_T, uint8_t);
LUMO_RTCM3_FIELD_DECLARE(LUMO_RTCM3_FIELD_I8_T, int8_t);
LUMO_RTCM3_FIELD_DECLARE(LUMO_RTCM3_FIELD_U16_T, uint16_t);
LUMO_RTCM3_FIELD_DECLARE(LUMO_RTCM3_FIELD_I16_T, int16_t);
LUMO_RTCM3_FIELD_DECLARE(LUMO_RTCM3_FIELD_U32_T, uint32_t);
LUMO_RTCM3_FIELD_DECLARE(LUMO_RTCM3_FIELD_I32_T, int32_t);
LUMO_RTCM3_FIELD_DECLARE(LUMO_RTCM3_FIELD_U64_T, uint64_t);
LUMO_RTCM3_FIELD_DECLARE(LUMO_RTCM3_FIELD_FLOAT_T, float);
LUMO_RTCM3_FIELD_DECLARE(LUMO_RTCM3_FIELD_DOUBLE_T, double);

/* Message layouts are written as X-macro tables, one row per field in message order:
 *   X(TYPE, name, bits, kind, scale, rule)
 * TYPE picks LUMO_RTCM3_FIELD_<TYPE>_T; kind is U (unsigned), S (two's complement) or SM (sign-magnitude);
 * scale is a double constant; rule is ALWAYS, ABSENT_IF(raw) (the raw value meaning "no data", which clears
 * present after reading) or PEEK (read without advancing the bit position). The same table declares the record
 * (with LUMO_RTCM3_FIELD_MEMBER) and drives its parser, so the two cannot drift apart. */
#define LUMO_RTCM3_FIELD_MEMBER(type, name, bits, kind, scale, rule) LUMO_RTCM3_FIELD_##type##_T name;

/* Declares LUMO_RTCM3_MSG_<n>_T: the frame's base record, then the fields of the table LUMO_RTCM3_<n>_FIELDS. */
#define LUMO_RTCM3_MESSAGE_RECORD(n)                 \
  typedef struct LUMO_RTCM3_MSG_##n##_T {            \
    LUMO_RTCM3_MSG_Base_T base;                      \
    LUMO_RTCM3_##n##_FIELDS(LUMO_RTCM3_FIELD_MEMBER) \
  } LUMO_RTCM3_MSG_##n##_T

/* The parser of LUMO_RTCM3_MSG_<n>_T: (record to fill, the frame's base, frame bytes, whole frame length). */
#define LUMO_RTCM3_PARSER(n)                                                                                   \
  LUMO_EXPORT int LUMO_Parser_RTCM3_##n(LUMO_RTCM3_MSG_##n##_T* record, const LUMO_RTCM3_MSG_Base_T* base, \
                                        const uint8_t* frame, uint16_t length)

/* The extractor's state; the caller owns one per byte stream. */
typedef struct LUMO_RTCM3_StateMachine_T {
  uint8_t frame[LUMO_RTCM3_FRAME_CAPACITY]; /* the frame as received, from the preamble on */
  uint16_t frame_length;                    /* bytes stored so far */
  uint16_t payload_length;                  /* N from the header */
  uint32_t crc_computed;                    /* CRC-24Q of header and payload */
  uint32_t crc_received;                    /* the 24 bits after the payload */
  uint8_t complete;                         /* 1 once a frame with a matching CRC is complete; stays until reset */
  int32_t state;                            /* LUMO_RTCM3_STATE_* */
} LUMO_RTCM3_StateMachine_T;

/* A byte-wise frame reader that loses no frame to a false preamble: the extractor, and the bytes after the
 * first of a frame that failed its CRC, waiting to be fed again before the rest of the stream (a ring, oldest
 * first). Records that read RTCM 3 one byte at a time embed it; lumo's code drives it. */
#define LUMO_RTCM3_REPLAY_CAPACITY 2048 /* a power of two above a frame and one stream byte */
typedef struct LUMO_RTCM3_Reader_T {
  LUMO_RTCM3_StateMachine_T extractor;
  uint8_t replay[LUMO_RTCM3_REPLAY_CAPACITY];
  uint16_t replay_head;  /* index of the oldest waiting byte */
  uint16_t replay_count; /* bytes waiting */
} LUMO_RTCM3_Reader_T;

/* One classified frame. Every parsed RTCM 3 message record begins with a full copy of it. */
typedef struct LUMO_RTCM3_MSG_Base_T {
  uint32_t msg_num;                         /* the 12 bits after the header */
  uint8_t frame[LUMO_RTCM3_FRAME_CAPACITY]; /* the whole frame, preamble to CRC */
  uint16_t frame_length;
} LUMO_RTCM3_MSG_Base_T;

LUMO_BEGIN_DECLS

/* One operation under two names: zero the whole state (hunting, nothing stored). LUMO_ERROR_EPARM for NULL. */
LUMO_EXPORT int LUMO_Init_RTCM3_State(LUMO_RTCM3_StateMachine_T* state);
LUMO_EXPORT int LUMO_Reset_RTCM3_State(LUMO_RTCM3_StateMachine_T* state);

/* Feeds one byte. LUMO_OK when taken (also the byte completing a frame: then complete is 1);
 * LUMO_ERROR_ECHECKSUM when the byte completed a frame whose CRC does not match; LUMO_ERROR_EPARM for NULL.
 * A complete or failed frame stays in the state, and further bytes are ignored, until the caller resets it:
 * reset after every complete frame and after every result other than LUMO_OK. A zero length field silently
 * restarts the search; the reserved header bits are not examined.
 * There is no resynchronisation inside a frame: a 0xD3 in other data (another protocol's binary frames) takes
 * the next N + 6 bytes and fails its CRC. A reader that must not lose real frames among those bytes feeds
 * frame[1] .. frame[frame_length - 1] of the failed frame again after the reset, before the rest of the stream. */
LUMO_EXPORT int LUMO_RTCM3_Extract(LUMO_RTCM3_StateMachine_T* state, uint8_t byte);

/* Fills base from a complete frame: zeroes it, copies the frame and its length, reads the message number.
 * LUMO_ERROR_EPARM for NULL; LUMO_ERROR_E2LEN for a length above LUMO_RTCM3_FRAME_CAPACITY (nothing copied). */
LUMO_EXPORT int LUMO_Get_RTCM3_Base(LUMO_RTCM3_MSG_Base_T* base, const uint8_t* frame, uint16_t length);

/* The navigation system bit (LUMO_RTCM3_SYS_*) of an MSM message number 1071-1137; LUMO_RTCM3_SYS_NONE for
 * any other number, including the unused numbers 8-10 of each system's block. */
LUMO_EXPORT uint32_t LUMO_GetRTCMMSMSYS(uint32_t msg_num);

LUMO_END_DECLS

#endif

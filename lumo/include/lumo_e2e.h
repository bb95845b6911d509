/* AUTOSAR E2E Profile 4 frame extractor.
 * Frame: 0F F0 5A | flags | length L (BE16, from byte 4 to the end) | counter (BE16) | data id (BE32) |
 *        CRC-32P4 (BE32, over bytes 4-11 then 16..end) | payload; the frame is L + 4 bytes. */
#ifndef LUMO_E2E_H
#define LUMO_E2E_H

#include "lumo_base.h"

#define LUMO_E2E_FRAME_CAPACITY 1040
#define LUMO_E2E_HEADER_SIZE 16
#define LUMO_E2E_MIN_LENGTH 12    /* L of a frame without payload */
#define LUMO_E2E_LENGTH_LIMIT 1036 /* L at or above this is rejected */

LUMO_BEGIN_DECLS

typedef struct LUMO_E2E_StateMachine_T {
  uint8_t frame[LUMO_E2E_FRAME_CAPACITY]; /* from the first sync byte on */
  uint16_t frame_length;                  /* bytes stored so far; the whole frame once complete */
  uint16_t data_length;                   /* L from bytes 4-5 */
  uint8_t flag_bits_0_1;                  /* the four 2-bit fields of byte 3 */
  uint8_t flag_bits_2_3;
  uint8_t flag_bits_4_5;
  uint8_t flag_bits_6_7;
  uint8_t complete; /* 1 once a frame with a matching CRC is complete; stays until reset */
  uint8_t state;    /* search state: 0 wait for 0x0F, 1 after 0x0F, 2 after 0xF0, 3 in frame, 4 bad length */
} LUMO_E2E_StateMachine_T;

/* One operation under two names: zero the whole state. */
LUMO_EXPORT int LUMO_Init_E2E_State(LUMO_E2E_StateMachine_T* state);
LUMO_EXPORT int LUMO_Reset_E2E_State(LUMO_E2E_StateMachine_T* state);

/* Feeds one byte: LUMO_OK when taken (also the completing byte, and every byte after completion, which is
 * ignored until reset); LUMO_ERROR_E2LEN for a length field below 12 or at/above 1036; LUMO_ERROR_ECHECKSUM for
 * a complete frame whose CRC does not match; LUMO_ERROR_EPARM for a NULL state. Reset after every error. */
LUMO_EXPORT int LUMO_E2E_Extract(LUMO_E2E_StateMachine_T* state, uint8_t byte);

LUMO_END_DECLS

#endif

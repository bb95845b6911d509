/* The field record of every text-sentence record (NMEA, PRVL, PSTM): a present flag, the typed value, the
 * type code (LUMO_TYPE_*), and the field's raw text with its length. */
#ifndef LUMO_FIELD_H
#define LUMO_FIELD_H

#include "lumo_base.h"

#define LUMO_FIELD_RAW_CAPACITY 256 /* 255 characters and the terminating NUL */

/* Declares one field record type; the member order is part of the ABI. */
#define LUMO_FIELD_DECLARE(name, value_type)   \
  typedef struct name {                        \
    uint8_t present;                           \
    value_type value;                          \
    int32_t type;                              \
    char raw[LUMO_FIELD_RAW_CAPACITY];         \
    uint16_t raw_len;                          \
  } name

LUMO_FIELD_DECLARE(LUMO_FIELD_CHAR_T, char);
LUMO_FIELD_DECLARE(LUMO_FIELD_U8_T, uint8_t);
LUMO_FIELD_DECLARE(LUMO_FIELD_I8_T, int8_t);
LUMO_FIELD_DECLARE(LUMO_FIELD_U16_T, uint16_t);
LUMO_FIELD_DECLARE(LUMO_FIELD_I16_T, int16_t);
LUMO_FIELD_DECLARE(LUMO_FIELD_U32_T, uint32_t);
LUMO_FIELD_DECLARE(LUMO_FIELD_I32_T, int32_t);
LUMO_FIELD_DECLARE(LUMO_FIELD_U64_T, uint64_t);
LUMO_FIELD_DECLARE(LUMO_FIELD_DOUBLE_T, double);

#endif

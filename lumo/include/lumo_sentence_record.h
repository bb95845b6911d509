/* Building blocks of the text-sentence records (PRVL, PSTM): the classified-sentence head and the member
 * kinds of the field lists.
 *
 * Each record's fields are written once, as a list macro of X(kind, name) entries in sentence order. The
 * header expands the list with LUMO_RECORD_MEMBER to declare the struct; the library expands the same list
 * to describe the members to its one field scanner, so a record and its parser cannot disagree. */
#ifndef LUMO_SENTENCE_RECORD_H
#define LUMO_SENTENCE_RECORD_H

#include "lumo_field.h"

#define LUMO_SENTENCE_TEXT_CAPACITY 1024 /* a sentence of up to 1023 characters and its NUL */
#define LUMO_TEXT_CAPACITY 256           /* text fields: 255 characters and the NUL */
#define LUMO_TEXT32_CAPACITY 33          /* short texts of up to 32 characters */
#define LUMO_TEXT2_CAPACITY 3            /* two-character texts (talker ids) */
#define LUMO_DOUBLE_X16_COUNT 16         /* fields of a DOUBLE_X16 member */

/* Member kinds: a field record of the type (decimal text), HEX_U8 a u8 field record read from hexadecimal
 * text, TEXT / TEXT32 / TEXT2 zero-terminated character arrays (longer input is cut), DOUBLE_X16 sixteen
 * double field records for sixteen consecutive sentence fields. */
#define LUMO_RECORD_MEMBER(kind, name) LUMO_RECORD_MEMBER_##kind(name)
#define LUMO_RECORD_MEMBER_CHAR(name) LUMO_FIELD_CHAR_T name;
#define LUMO_RECORD_MEMBER_U8(name) LUMO_FIELD_U8_T name;
#define LUMO_RECORD_MEMBER_I8(name) LUMO_FIELD_I8_T name;
#define LUMO_RECORD_MEMBER_U16(name) LUMO_FIELD_U16_T name;
#define LUMO_RECORD_MEMBER_I16(name) LUMO_FIELD_I16_T name;
#define LUMO_RECORD_MEMBER_U32(name) LUMO_FIELD_U32_T name;
#define LUMO_RECORD_MEMBER_I32(name) LUMO_FIELD_I32_T name;
#define LUMO_RECORD_MEMBER_U64(name) LUMO_FIELD_U64_T name;
#define LUMO_RECORD_MEMBER_DOUBLE(name) LUMO_FIELD_DOUBLE_T name;
#define LUMO_RECORD_MEMBER_HEX_U8(name) LUMO_FIELD_U8_T name;
#define LUMO_RECORD_MEMBER_TEXT(name) char name[LUMO_TEXT_CAPACITY];
#define LUMO_RECORD_MEMBER_TEXT32(name) char name[LUMO_TEXT32_CAPACITY];
#define LUMO_RECORD_MEMBER_TEXT2(name) char name[LUMO_TEXT2_CAPACITY];
#define LUMO_RECORD_MEMBER_DOUBLE_X16(name) LUMO_FIELD_DOUBLE_T name[LUMO_DOUBLE_X16_COUNT];

#endif

/* lumo NMEA 0183: the byte-wise sentence extractor, the classifier of standard sentences, small converters and
 * the parsers of the nine standard sentences GGA, GLL, GNS, GRS, GSA, GSV, RMC, VTG and ZDA.
 *
 * Every parsed record begins with a copy of the sentence's LUMO_NMEA_Base_T, followed by one field record per
 * sentence field in sentence order (see lumo_field.h). Empty or missing fields keep present 0 and value 0. */
#ifndef LUMO_NMEA_H
#define LUMO_NMEA_H

#include "lumo_base.h"
#include "lumo_sentence_record.h"

#define LUMO_NMEA_TEXT_CAPACITY LUMO_SENTENCE_TEXT_CAPACITY /* a sentence of up to 1023 characters and its NUL */
#define LUMO_NMEA_MAX_LENGTH (LUMO_NMEA_TEXT_CAPACITY - 1)

/* Kind of a complete sentence, by its address field. */
#define LUMO_NMEA_KIND_OTHER (-1)
#define LUMO_NMEA_KIND_STANDARD 0 /* talker and three letters */
#define LUMO_NMEA_KIND_PRVL 2     /* address begins "PRVL" */
#define LUMO_NMEA_KIND_PSTM 3     /* address begins "PSTM" */

/* Talker index of LUMO_NMEA_Base_T. */
#define LUMO_NMEA_TALKER_UNKNOWN (-1)
#define LUMO_NMEA_TALKER_GP 0
#define LUMO_NMEA_TALKER_GL 1
#define LUMO_NMEA_TALKER_GA 2
#define LUMO_NMEA_TALKER_GB 3
#define LUMO_NMEA_TALKER_GI 4
#define LUMO_NMEA_TALKER_BD 5
#define LUMO_NMEA_TALKER_GN 6
#define LUMO_NMEA_TALKER_GQ 7
#define LUMO_NMEA_TALKER_PN 8

/* Sentence type of LUMO_NMEA_Base_T. */
#define LUMO_NMEA_TYPE_UNKNOWN (-1)
#define LUMO_NMEA_TYPE_RMC 0
#define LUMO_NMEA_TYPE_GGA 1
#define LUMO_NMEA_TYPE_GNS 2
#define LUMO_NMEA_TYPE_GSA 3
#define LUMO_NMEA_TYPE_GSV 4
#define LUMO_NMEA_TYPE_VTG 5
#define LUMO_NMEA_TYPE_GLL 6
#define LUMO_NMEA_TYPE_ZDA 7
#define LUMO_NMEA_TYPE_GRS 8

/* System bits of LUMO_Get_NMEA_SYS and LUMO_NMEA_TalkerId2SYS. */
#define LUMO_NMEA_SYS_GPS 1
#define LUMO_NMEA_SYS_GLONASS 4
#define LUMO_NMEA_SYS_GALILEO 8
#define LUMO_NMEA_SYS_QZSS 16
#define LUMO_NMEA_SYS_BEIDOU 32
#define LUMO_NMEA_SYS_NAVIC 64
#define LUMO_NMEA_SYS_NONE 255 /* LUMO_NMEA_TalkerId2SYS of GN and of unknown talkers */

#define LUMO_NMEA_SIGNAL_NAME_CAPACITY 32 /* enough for every name LUMO_NMEA_Sig2Str writes */

/* Directions of LUMO_Get_NMEA_Direction. */
#define LUMO_NMEA_DIR_N 0
#define LUMO_NMEA_DIR_S 1
#define LUMO_NMEA_DIR_E 2
#define LUMO_NMEA_DIR_W 3

/* Indexes of the LUMO_Update_Time result. */
#define LUMO_TIME_YEAR 0
#define LUMO_TIME_MONTH 1
#define LUMO_TIME_DAY 2
#define LUMO_TIME_HOUR 3
#define LUMO_TIME_MINUTE 4
#define LUMO_TIME_SECOND 5
#define LUMO_TIME_FIELDS 6

#define LUMO_NMEA_GNS_MODE_SLOTS 7 /* GP, GL, GA, GB, GQ, GI and one more */
#define LUMO_NMEA_GRS_RESIDUALS 12
#define LUMO_NMEA_GSA_SATELLITES 12
#define LUMO_NMEA_GSV_BLOCKS 4

LUMO_BEGIN_DECLS

/* Extractor state, owned by the caller (one per byte stream). The sentence text comes first. */
typedef struct LUMO_NMEA_StateMachine_T {
  char text[LUMO_NMEA_TEXT_CAPACITY]; /* '$' up to the last byte taken, NUL-terminated */
  uint16_t length;                    /* characters in text */
  uint8_t checksum;                   /* running XOR of the characters between '$' and '*' */
  uint8_t received_checksum;          /* the two hexadecimal digits after '*', as they arrive */
  uint8_t done;                       /* 1 once a sentence is complete; stays until reset */
  uint8_t state;                      /* internal position in the sentence */
  uint8_t pending_dollar;             /* a '$' broke the last sentence off and starts the next one */
  int32_t kind;                       /* LUMO_NMEA_KIND_* of the complete sentence */
} LUMO_NMEA_StateMachine_T;

/* One classified standard sentence. */
typedef struct LUMO_NMEA_Base_T {
  int32_t talker; /* LUMO_NMEA_TALKER_* */
  int32_t type;   /* LUMO_NMEA_TYPE_* */
  char text[LUMO_NMEA_TEXT_CAPACITY];
  uint16_t len;
} LUMO_NMEA_Base_T;

typedef struct LUMO_NMEA_GGA_T {
  LUMO_NMEA_Base_T base;
  LUMO_FIELD_DOUBLE_T time; /* hhmmss.ss */
  LUMO_FIELD_DOUBLE_T lat;  /* ddmm.mmmm */
  LUMO_FIELD_CHAR_T NS;
  LUMO_FIELD_DOUBLE_T lon; /* dddmm.mmmm */
  LUMO_FIELD_CHAR_T EW;
  LUMO_FIELD_U8_T quality;
  LUMO_FIELD_U8_T numSV;
  LUMO_FIELD_DOUBLE_T HDOP;
  LUMO_FIELD_DOUBLE_T alt;
  LUMO_FIELD_CHAR_T altUnit;
  LUMO_FIELD_DOUBLE_T sep;
  LUMO_FIELD_CHAR_T sepUnit;
  LUMO_FIELD_DOUBLE_T diffAge;
  LUMO_FIELD_U16_T diffStation;
} LUMO_NMEA_GGA_T;

typedef struct LUMO_NMEA_GLL_T {
  LUMO_NMEA_Base_T base;
  LUMO_FIELD_DOUBLE_T lat;
  LUMO_FIELD_CHAR_T NS;
  LUMO_FIELD_DOUBLE_T lon;
  LUMO_FIELD_CHAR_T EW;
  LUMO_FIELD_DOUBLE_T time;
  LUMO_FIELD_CHAR_T status;
  LUMO_FIELD_CHAR_T posMode;
} LUMO_NMEA_GLL_T;

typedef struct LUMO_NMEA_GNS_T {
  LUMO_NMEA_Base_T base;
  LUMO_FIELD_DOUBLE_T time;
  LUMO_FIELD_DOUBLE_T lat;
  LUMO_FIELD_CHAR_T NS;
  LUMO_FIELD_DOUBLE_T lon;
  LUMO_FIELD_CHAR_T EW;
  LUMO_FIELD_CHAR_T posMode[LUMO_NMEA_GNS_MODE_SLOTS]; /* one per character of the mode field */
  LUMO_FIELD_U8_T numSV;
  LUMO_FIELD_DOUBLE_T HDOP;
  LUMO_FIELD_DOUBLE_T alt;
  LUMO_FIELD_DOUBLE_T sep;
  LUMO_FIELD_DOUBLE_T diffAge;
  LUMO_FIELD_U16_T diffStation;
  LUMO_FIELD_CHAR_T navStatus;
} LUMO_NMEA_GNS_T;

typedef struct LUMO_NMEA_GRS_T {
  LUMO_NMEA_Base_T base;
  LUMO_FIELD_DOUBLE_T time;
  LUMO_FIELD_U8_T mode;
  LUMO_FIELD_DOUBLE_T resi[LUMO_NMEA_GRS_RESIDUALS]; /* metres */
  LUMO_FIELD_U8_T systemId;
  LUMO_FIELD_U8_T signalId; /* from one hexadecimal digit */
} LUMO_NMEA_GRS_T;

typedef struct LUMO_NMEA_GSA_T {
  LUMO_NMEA_Base_T base;
  LUMO_FIELD_CHAR_T opMode;
  LUMO_FIELD_U8_T navMode;
  LUMO_FIELD_U16_T svId[LUMO_NMEA_GSA_SATELLITES];
  LUMO_FIELD_DOUBLE_T PDOP;
  LUMO_FIELD_DOUBLE_T HDOP;
  LUMO_FIELD_DOUBLE_T VDOP;
  LUMO_FIELD_U8_T systemId;
} LUMO_NMEA_GSA_T;

typedef struct LUMO_NMEA_GSV_SV_T {
  LUMO_FIELD_U16_T svid;
  LUMO_FIELD_U16_T elv;
  LUMO_FIELD_U16_T az;
  LUMO_FIELD_U16_T cno;
} LUMO_NMEA_GSV_SV_T;

typedef struct LUMO_NMEA_GSV_T {
  LUMO_NMEA_Base_T base;
  LUMO_FIELD_U8_T numSen;
  LUMO_FIELD_U8_T senNum;
  LUMO_FIELD_U8_T numSV;
  LUMO_NMEA_GSV_SV_T sv[LUMO_NMEA_GSV_BLOCKS];
  uint8_t svCount;          /* satellite blocks found in the sentence, 0-4 */
  LUMO_FIELD_U8_T signalId; /* from one hexadecimal digit; absent (0) in older sentences */
} LUMO_NMEA_GSV_T;

typedef struct LUMO_NMEA_RMC_T {
  LUMO_NMEA_Base_T base;
  LUMO_FIELD_DOUBLE_T time;
  LUMO_FIELD_CHAR_T status;
  LUMO_FIELD_DOUBLE_T lat;
  LUMO_FIELD_CHAR_T NS;
  LUMO_FIELD_DOUBLE_T lon;
  LUMO_FIELD_CHAR_T EW;
  LUMO_FIELD_DOUBLE_T spd; /* knots */
  LUMO_FIELD_DOUBLE_T cog;
  LUMO_FIELD_U32_T date; /* ddmmyy; the raw text keeps the leading zero */
  LUMO_FIELD_DOUBLE_T mv;
  LUMO_FIELD_CHAR_T mvEW;
  LUMO_FIELD_CHAR_T posMode;
  LUMO_FIELD_CHAR_T navStatus;
} LUMO_NMEA_RMC_T;

typedef struct LUMO_NMEA_VTG_T {
  LUMO_NMEA_Base_T base;
  LUMO_FIELD_DOUBLE_T cogt;
  LUMO_FIELD_CHAR_T cogtUnit;
  LUMO_FIELD_DOUBLE_T cogm;
  LUMO_FIELD_CHAR_T cogmUnit;
  LUMO_FIELD_DOUBLE_T sogn;
  LUMO_FIELD_CHAR_T sognUnit;
  LUMO_FIELD_DOUBLE_T sogk;
  LUMO_FIELD_CHAR_T sogkUnit;
  LUMO_FIELD_CHAR_T posMode;
} LUMO_NMEA_VTG_T;

typedef struct LUMO_NMEA_ZDA_T {
  LUMO_NMEA_Base_T base;
  LUMO_FIELD_DOUBLE_T time;
  LUMO_FIELD_U8_T day; /* the raw text keeps the leading zero */
  LUMO_FIELD_U8_T month;
  LUMO_FIELD_U16_T year;
  LUMO_FIELD_I8_T localhour;
  LUMO_FIELD_U8_T localmin;
} LUMO_NMEA_ZDA_T;

/* Layouts callers embed and copy by value. */
LUMO_STATIC_ASSERT(offsetof(LUMO_NMEA_StateMachine_T, text) == 0, "the sentence text leads the state");
LUMO_STATIC_ASSERT(sizeof(LUMO_NMEA_StateMachine_T) == 1036, "NMEA extractor state layout");
LUMO_STATIC_ASSERT(sizeof(LUMO_NMEA_Base_T) == 1036, "NMEA base record layout");
LUMO_STATIC_ASSERT(sizeof(LUMO_FIELD_CHAR_T) == 268 && sizeof(LUMO_FIELD_U16_T) == 268, "field record layout");
LUMO_STATIC_ASSERT(sizeof(LUMO_FIELD_DOUBLE_T) == 280, "double field record layout");
LUMO_STATIC_ASSERT(offsetof(LUMO_NMEA_GGA_T, time) == 1040, "records continue after the base");

/* Extractor. Init zeroes the whole state, then resets it; Reset clears text, length, sums, done flag and
 * kind, and starts the new text with the '$' that broke the last sentence off, if any. Both return LUMO_OK
 * or LUMO_ERROR_EPARM for a NULL state. */
LUMO_EXPORT int LUMO_Init_NMEA_State(LUMO_NMEA_StateMachine_T* state);
LUMO_EXPORT int LUMO_Reset_NMEA_State(LUMO_NMEA_StateMachine_T* state);

/* Feeds one byte. LUMO_OK: taken (a byte with the high bit set is ignored; a sentence completed by CR LF
 * sets the done flag). LUMO_ERROR_E2LEN: the sentence outgrew 1023 characters. LUMO_ERROR_ELOSS: a '$', CR or
 * LF out of place (a '$' starts the next sentence after reset), or a sentence completed without CR LF, in
 * which case the done flag is set as well. LUMO_ERROR_ECHECKSUM: a checksum digit does not match.
 * LUMO_ERROR_EPARM: NULL state. Bytes after completion or an error are ignored; reset after each. */
LUMO_EXPORT int LUMO_NMEA_Extract(LUMO_NMEA_StateMachine_T* state, uint8_t byte);

/* Feeds data[0..size) as LUMO_NMEA_Extract would byte by byte, up to and including the first byte that sets
 * the done flag or gives a result other than LUMO_OK; *taken (when taken is not NULL) is the number of bytes fed.
 * Returns that byte's result, or LUMO_OK when every byte was fed without either. The caller resets as after
 * LUMO_NMEA_Extract and feeds the rest from data + *taken. LUMO_ERROR_EPARM, nothing fed, for a NULL state, or
 * NULL data with a size above 0. */
LUMO_EXPORT int LUMO_NMEA_Extract_Bytes(LUMO_NMEA_StateMachine_T* state, const uint8_t* data, size_t size,
                                        size_t* taken);

/* Copies the sentence into base and classifies its talker (characters 1-2) and type (3-5); character 0 is not
 * tested. LUMO_ERROR_E2LEN and an empty base when len exceeds 1023; LUMO_ERROR_EPARM for NULL pointers. */
LUMO_EXPORT int LUMO_Get_NMEA_Base(LUMO_NMEA_Base_T* base, const char* text, uint16_t len);

/* 'N' 0, 'S' 1, 'E' 2, 'W' 3, anything else -1. */
LUMO_EXPORT int LUMO_Get_NMEA_Direction(char direction);

/* System bit of an NMEA system id (1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou, 5 QZSS, 6 NavIC); -1 otherwise. */
LUMO_EXPORT int LUMO_Get_NMEA_SYS(int system_id);

/* System bit of a talker index; LUMO_NMEA_SYS_NONE for GN and unknown talkers. */
LUMO_EXPORT int LUMO_NMEA_TalkerId2SYS(int talker);

/* Writes the name of a signal id of a system bit into buf (LUMO_NMEA_SIGNAL_NAME_CAPACITY bytes at least):
 * the id in decimal beyond the system's table. LUMO_ERROR_EPARM, nothing written, for another system bit or a
 * NULL buffer. */
LUMO_EXPORT int LUMO_NMEA_Sig2Str(int system, int signal_id, char* buf);

/* Fills out[LUMO_TIME_*] from "hhmmss[.s...]" and, when date is not NULL, "ddmmyy" (yy below 80 is 20yy, else
 * 19yy); without a date the year, month and day stay as they are. LUMO_ERROR_EPARM, nothing written, for a
 * NULL pointer or a malformed text. */
LUMO_EXPORT int LUMO_Update_Time(double out[LUMO_TIME_FIELDS], const char* time, const char* date);

/* Parsers: zero the record, copy the base into its head and fill one field record per field of text.
 * LUMO_OK, also when the sentence has fewer fields; LUMO_ERROR_EPARM for a NULL pointer. */
LUMO_EXPORT int LUMO_Parser_RMC(LUMO_NMEA_RMC_T* record, const LUMO_NMEA_Base_T* base, const char* text,
                                uint16_t len);
LUMO_EXPORT int LUMO_Parser_GGA(LUMO_NMEA_GGA_T* record, const LUMO_NMEA_Base_T* base, const char* text,
                                uint16_t len);
LUMO_EXPORT int LUMO_Parser_GNS(LUMO_NMEA_GNS_T* record, const LUMO_NMEA_Base_T* base, const char* text,
                                uint16_t len);
LUMO_EXPORT int LUMO_Parser_GSA(LUMO_NMEA_GSA_T* record, const LUMO_NMEA_Base_T* base, const char* text,
                                uint16_t len);
LUMO_EXPORT int LUMO_Parser_GSV(LUMO_NMEA_GSV_T* record, const LUMO_NMEA_Base_T* base, const char* text,
                                uint16_t len);
LUMO_EXPORT int LUMO_Parser_VTG(LUMO_NMEA_VTG_T* record, const LUMO_NMEA_Base_T* base, const char* text,
                                uint16_t len);
LUMO_EXPORT int LUMO_Parser_GLL(LUMO_NMEA_GLL_T* record, const LUMO_NMEA_Base_T* base, const char* text,
                                uint16_t len);
LUMO_EXPORT int LUMO_Parser_ZDA(LUMO_NMEA_ZDA_T* record, const LUMO_NMEA_Base_T* base, const char* text,
                                uint16_t len);
LUMO_EXPORT int LUMO_Parser_GRS(LUMO_NMEA_GRS_T* record, const LUMO_NMEA_Base_T* base, const char* text,
                                uint16_t len);

LUMO_END_DECLS

#endif

// Parsers of the broadcast ephemeris messages: each is its field table.
#include "lumo_rtcm3_ephemeris.h"

#include "rtcm3_field_reader.hpp"

extern "C" {

LUMO_RTCM3_TABLE_PARSER(1019)
LUMO_RTCM3_TABLE_PARSER(1020)
LUMO_RTCM3_TABLE_PARSER(1041)
LUMO_RTCM3_TABLE_PARSER(1042)
LUMO_RTCM3_TABLE_PARSER(1044)
LUMO_RTCM3_TABLE_PARSER(1045)
LUMO_RTCM3_TABLE_PARSER(1046)

}  // extern "C"

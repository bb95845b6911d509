/* Parsed RTCM 3 records into the positioning base's decoder state, as the base's own decoder would store them. */
#ifndef LUMO_RTCM3_BRIDGE_H
#define LUMO_RTCM3_BRIDGE_H

#include "lumo_rtcm3.h"
#include "lumo_rtk_records.h"

LUMO_BEGIN_DECLS

/* record: a record of the RTCM 3 parsers (it begins with its LUMO_RTCM3_MSG_Base_T), of the type of its message
 * number; for numbers not handled here the base alone will do. 1 an epoch of observations complete (MSM4 or MSM7
 * with the multiple message bit 0), 2 an ephemeris stored, 5 a station position stored, 0 nothing new, -1
 * rejected (station filter, satellite number, more than 64 cells, a frame too short for the values),
 * LUMO_ERROR_EPARM for NULL. Options of rtcm->opt: "-RT_INP", "-EPHALL", "-GALINAV", "-GALFNAV", "-STA=". */
LUMO_EXPORT int LUMO_RTCM3_UpdateRTKLIB(const LUMO_RTCM3_MSG_Base_T* record, LUMO_RTCM_S* rtcm);

LUMO_END_DECLS

#endif

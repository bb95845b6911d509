/* RTCM 3 frames from the positioning records: observation epochs, station data, ephemerides and SSR corrections
 * of a LUMO_RTCM_S become complete frames (preamble, length, payload, CRC-24Q).
 *
 * The record carries what the messages read: station id, sequence number (the MSM issue of data station),
 * message time (GPS time), observations, navigation data (ephemerides at eph[sat - 1], Galileo F/NAV at
 * eph[sat - 1 + 231], GLONASS at geph[slot - 1], the GLONASS channel table), station parameters, the SSR
 * corrections by satellite and the ephemeris satellite (ephsat). Keep one record per stream and encode its
 * epochs in time order: the MSM phase offsets (cp) and lock-time references (lltime) carry over between calls. */
#ifndef LUMO_RTK_ENCODER_H
#define LUMO_RTK_ENCODER_H

#include "lumo_rtk_records.h"

LUMO_BEGIN_DECLS

/* Writes one frame of message `type` into rtcm->buff: 1001-1012, 1019, 1020, 1033, 1041, 1042, 1044-1046, 63
 * (BeiDou ephemeris in the layout of 1042), MSM1-7 1071-1137, 1230, RTCM SSR 1057-1068 and 1240-1263, SSR phase
 * biases 11-14 and IGS SSR 4076 with sub-types 21-27, 41-47, ..., 121-127 (`subtype`, read for 4076 only).
 * `sync` (not 0) marks that more messages of the epoch follow. Returns 1 with rtcm->nbyte the frame's length
 * (rtcm->len the bytes before its CRC) and the message's counter in rtcm->nmsg3 raised; 0 when the number is not
 * supported, its data are missing (an ephemeris satellite of another system or not stored at its place) or its
 * payload would pass 1023 bytes, and then rtcm->nbyte, nbit and len are 0 and no counter moves. 0 for NULL. */
LUMO_EXPORT int LUMO_gen_rtcm3(LUMO_RTCM_S* rtcm, int type, int subtype, int sync);

LUMO_END_DECLS

#endif

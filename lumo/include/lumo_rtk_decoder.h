/* The RTCM decoder state: its arrays, the station filter, the time of its messages, the MSM observation store
 * and the byte-wise RTCM 3 decoder. */
#ifndef LUMO_RTK_DECODER_H
#define LUMO_RTK_DECODER_H

#include "lumo_rtk_records.h"

LUMO_BEGIN_DECLS

/* Sets every member to its initial value and allocates the observations (LUMO_MAXRTCMOBS, none held), the
 * ephemerides (LUMO_MAXRTCMEPH) and the GLONASS ephemerides (LUMO_MAXPRNGLO). 1, or 0 with nothing allocated.
 * Arrays of an earlier initialisation are not released: call LUMO_free_rtcm before initialising again. */
LUMO_EXPORT int LUMO_init_rtcm(LUMO_RTCM_S* rtcm);
/* Releases the three arrays; pointers NULL, counts 0. Harmless when repeated. */
LUMO_EXPORT void LUMO_free_rtcm(LUMO_RTCM_S* rtcm);

/* Station filter: 0 when "-STA=" in the options names another station, or when another station's message
 * arrives while an epoch is incomplete (the stored station is then cleared); else 1, storing the station. */
LUMO_EXPORT int LUMO_test_staid(LUMO_RTCM_S* rtcm, int staid);
/* Decoder time from a GPS time of week (s) nearest to the decoder time (the clock when unset). */
LUMO_EXPORT void LUMO_adjweek(LUMO_RTCM_S* rtcm, double tow);
/* Decoder time from a GLONASS time of day (s, UTC + 3 h) nearest to the decoder time. */
LUMO_EXPORT void LUMO_adjday_glot(LUMO_RTCM_S* rtcm, double tod);

/* Stores one MSM of the frame in rtcm->buff into the epoch's observations: per satellite the rough range r and
 * rate rr (m, m/s) and extended information ex; per cell the fine pseudorange pr, phase range cp and rate rrf
 * (m, m/s; -1e16 for none), CNR (dB-Hz), lock time indicator and half-cycle flag. rr, rrf and ex may be NULL.
 * Updates the system's MSM signal list. */
LUMO_EXPORT void LUMO_store_msm_obs(LUMO_RTCM_S* rtcm, int sys, const LUMO_MSM_H_S* h, const double* r,
                                    const double* pr, const double* cp, const double* rr, const double* rrf,
                                    const double* cnr, const int* lock, const int* ex, const int* half);

/* Feeds one byte of an RTCM 3 stream. 1 when an observation epoch is complete, 2 a new ephemeris, 5 station
 * parameters, 0 nothing (also while a frame is collected and for a frame with a bad CRC, which is dropped),
 * -1 a message rejected (station filter, satellite number, more than 64 cells, a frame too short). */
LUMO_EXPORT int LUMO_input_rtcm3(LUMO_RTCM_S* rtcm, uint8_t data);

LUMO_END_DECLS

#endif

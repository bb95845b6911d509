/* Satellite numbering, observation codes, frequencies, code priorities and signal tables of lumo's
 * positioning base.
 *
 * Satellite numbers: GPS 1-32, GLONASS 33-59, Galileo 60-95, QZSS 96-105 (PRN 193-202), BeiDou 106-168,
 * NavIC 169-182, LEO 183-192, SBAS 193-231 (PRN 120-158); 0 is no satellite.
 * Observation codes 1-68 stand for the two-character texts "1C" ... "4X" (LUMO_code2obs); 0 is none. */
#ifndef LUMO_RTK_SIGNALS_H
#define LUMO_RTK_SIGNALS_H

#include "lumo_rtk_records.h"

/* System bits. */
#define LUMO_SYS_NONE 0x00
#define LUMO_SYS_GPS 0x01
#define LUMO_SYS_SBS 0x02
#define LUMO_SYS_GLO 0x04
#define LUMO_SYS_GAL 0x08
#define LUMO_SYS_QZS 0x10
#define LUMO_SYS_BDS 0x20
#define LUMO_SYS_IRN 0x40
#define LUMO_SYS_LEO 0x80
#define LUMO_SYS_ALL 0xFF

/* PRN ranges. */
#define LUMO_MINPRNGPS 1
#define LUMO_MAXPRNGPS 32
#define LUMO_MINPRNGLO 1
#define LUMO_MINPRNGAL 1
#define LUMO_MAXPRNGAL 36
#define LUMO_MINPRNQZS 193
#define LUMO_MAXPRNQZS 202
#define LUMO_MINPRNBDS 1
#define LUMO_MAXPRNBDS 63
#define LUMO_MINPRNIRN 1
#define LUMO_MAXPRNIRN 14
#define LUMO_MINPRNLEO 1
#define LUMO_MAXPRNLEO 10
#define LUMO_MINPRNSBS 120
#define LUMO_MAXPRNSBS 158

/* Buffer size of a satellite id text ("G01", "J10", "120"). */
#define LUMO_SATID_SIZE 8

LUMO_BEGIN_DECLS

/* Satellite number of a system bit and PRN; 0 when the PRN is outside the system's range. */
LUMO_EXPORT int LUMO_satno(int sys, int prn);
/* System bit of a satellite number, with its PRN through prn when not NULL; -1 (all bits) and PRN 0 for a
 * number outside 1-231, so test the number before testing bits. */
LUMO_EXPORT int LUMO_satsys(int sat, int* prn);
/* Id text "G01" "R01" "E01" "J01" (PRN - 192) "C01" "I01" "L01", SBAS "120", into id (LUMO_SATID_SIZE
 * bytes); the empty text for a number outside 1-231. Returns the number of characters. */
LUMO_EXPORT int LUMO_satno2id(int sat, char* id);
/* Satellite number of an id text: a letter C E G I J L R S and a number (J: PRN - 192, S: PRN - 100), or a
 * bare PRN of GPS 1-32, SBAS 120-158 or QZSS 193-202; 0 when it names no satellite. */
LUMO_EXPORT int LUMO_satid2no(const char* id);

/* Two-character text of code 1-68, the empty text otherwise; the code of a text, 0 when none. */
LUMO_EXPORT const char* LUMO_code2obs(uint8_t code);
LUMO_EXPORT uint8_t LUMO_obs2code(const char* obs);
/* Frequency index of the code's band in the system (0, 1, 2 for its first three frequencies, higher for
 * further ones), -1 when the system has no such band. */
LUMO_EXPORT int LUMO_code2idx(int sys, uint8_t code);
/* Carrier frequency (Hz) of the code's band in the system, 0 when none; GLONASS FDMA bands by the channel
 * fcn, and 0 for every GLONASS band when fcn is outside -7..6. */
LUMO_EXPORT double LUMO_code2freq(int sys, uint8_t code, int fcn);
/* Carrier frequency of a satellite's code; GLONASS takes its channel from nav (the satellite's GLONASS
 * ephemeris, else glo_fcn). 0 when the code or channel has no frequency. */
LUMO_EXPORT double LUMO_sat2freq(int sat, uint8_t code, const LUMO_NAV_S* nav);
/* Position (0-31, the MSM signal id - 1) of the code's text in the system's MSM signal table; 0 when absent,
 * for code 0 and for a system bit other than the seven MSM systems. */
LUMO_EXPORT int LUMO_code2sig(int sys, int code);
/* Priority 0-15 of a code within its band: an option "-GLxx" ("-RL", "-EL", "-JL", "-SL", "-CL", "-IL" for
 * the other systems) naming a code of that band gives it 15 and the band's other codes 0; otherwise 14 minus
 * the position of the code's attribute in the system's priority list. */
LUMO_EXPORT int LUMO_getcodepri(int sys, uint8_t code, const char* opt);

/* 1 when snr (dB-Hz) lies below the mask of receiver base (0 rover, 1 base) for frequency slot idx at
 * elevation el; 0 when the mask is off, idx is outside 0-2 or mask is NULL. */
LUMO_EXPORT int LUMO_testsnr(int base, int idx, double el, double snr, const LUMO_SNRMASK_S* mask);
/* 1 when the satellite is to be excluded: health svh < 0; with options, sat_exclusion 1 excludes and 2
 * includes, a system outside nav_systems excludes; then unhealthy (QZSS: svh & 0xFE) or var > 300^2 m^2. */
LUMO_EXPORT int LUMO_satexclude(int sat, double var, int svh, const LUMO_PRCOPT_S* opt);

LUMO_END_DECLS

#endif

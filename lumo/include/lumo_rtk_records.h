/* Records of lumo's positioning base: time, observations, ephemerides, navigation data, station, corrections,
 * the RTCM decoder state and the processing options. Every record is defined here once; the routines that
 * fill and read them are declared in the other lumo_rtk_*.h headers.
 *
 * Conventions: times are LUMO_TIME_S of their own scale (GPS time unless a field says otherwise); satellite
 * numbers run 1-LUMO_MAXSAT (see lumo_rtk_signals.h); slot arrays hold LUMO_NSLOT signals, of which the
 * positioning routines use the first LUMO_NFREQ; angles are radians, distances metres. */
#ifndef LUMO_RTK_RECORDS_H
#define LUMO_RTK_RECORDS_H

#include "lumo_base.h"
#include "lumo_rtcm3.h"

#define LUMO_MAXSAT 231       /* satellite numbers 1-231 */
#define LUMO_NFREQ 3          /* frequency slots the positioning routines use */
#define LUMO_NEXOBS 3         /* further observation slots */
#define LUMO_NSLOT (LUMO_NFREQ + LUMO_NEXOBS)
#define LUMO_MAXCODE 68       /* observation codes 1-68 */
#define LUMO_MAXPRNGLO 27     /* GLONASS slots */
#define LUMO_MAXGLOFCN 32     /* entries of the GLONASS frequency-channel table */
#define LUMO_MAXRTCMOBS 96    /* observation records of the decoder's epoch */
#define LUMO_MAXRTCMEPH (2 * LUMO_MAXSAT) /* one set per satellite, a second for Galileo F/NAV */
#define LUMO_MSM_SYSTEMS 7    /* GPS, GLONASS, Galileo, QZSS, SBAS, BeiDou, NavIC */
#define LUMO_MSM_SIGNALS 32   /* MSM signal ids 1-32 */
#define LUMO_MSM_MAXSAT 64
#define LUMO_MSM_MAXCELL 64
#define LUMO_RTCM_BUFFER 1200 /* RTCM 3 frame buffer */
#define LUMO_RTCM_COUNTERS 400 /* message counters: 0 others, 1-299 for 1001-1299, 300-329 for 4070-4099 */
#define LUMO_RTCM_MSG_SIZE 128
#define LUMO_RTCM_MSGTYPE_SIZE 256
#define LUMO_RTCM_MSMTYPE_SIZE 128
#define LUMO_OPTION_SIZE 256
#define LUMO_STA_TEXT_SIZE 64
#define LUMO_ANT_TEXT_SIZE 64
#define LUMO_PCV_ZENITH 19    /* phase-centre variations 0-90 degrees in 5 degree steps */
#define LUMO_BLQ_VALUES 66    /* ocean-loading coefficients: 6 rows x 11 constituents */
#define LUMO_SSR_KINDS 6      /* orbit, clock, high-rate clock, URA, code bias, phase bias */
#define LUMO_SNR_MASK_POINTS 9 /* elevations 5, 15, ..., 85 degrees */

LUMO_BEGIN_DECLS

/* A time: whole seconds since 1970-01-01 00:00:00 of its own scale and the fraction of a second in [0, 1).
 * A record whose time is 0 is unset, and means "no limit" as a start or end. */
typedef struct LUMO_TIME_S {
  int64_t time;
  double sec;
} LUMO_TIME_S;

/* One satellite's observations of one receiver at one epoch; zero values mean not observed. */
typedef struct LUMO_OBS_DATA_S {
  LUMO_TIME_S time;            /* receiver sampling time, GPS time */
  uint8_t sat;                 /* satellite number */
  uint8_t rcv;                 /* receiver: 1 rover, 2 base */
  uint16_t SNR[LUMO_NSLOT];    /* signal strength, 0.001 dB-Hz */
  uint8_t LLI[LUMO_NSLOT];     /* bit 0 loss of lock, bit 1 half-cycle ambiguity */
  uint8_t code[LUMO_NSLOT];    /* observation code (LUMO_code2obs), 0 none */
  double L[LUMO_NSLOT];        /* carrier phase, cycles */
  double P[LUMO_NSLOT];        /* pseudorange, m */
  float D[LUMO_NSLOT];         /* Doppler, Hz */
} LUMO_OBS_DATA_S;

typedef struct LUMO_OBS_S {
  int n, nmax;                 /* records held and capacity */
  LUMO_OBS_DATA_S* data;
} LUMO_OBS_S;

/* Broadcast ephemeris of GPS, Galileo, QZSS, BeiDou or NavIC. */
typedef struct LUMO_EPH_S {
  int sat, iode, iodc;
  int sva;                     /* accuracy index (URA, Galileo SISA) */
  int svh;                     /* health */
  int week;                    /* GPS week (Galileo and BeiDou weeks converted) */
  int code;                    /* code flags; Galileo data sources */
  int flag;                    /* L2 P data flag; BeiDou orbit type */
  LUMO_TIME_S toe, toc, ttr;   /* reference times of ephemeris and clock, transmission time */
  double A, e, i0, OMG0, omg, M0, deln, OMGd, idot;
  double crc, crs, cuc, cus, cic, cis;
  double toes;                 /* toe in seconds of week */
  double fit;                  /* fit interval, h */
  double f0, f1, f2;           /* clock bias s, drift s/s, drift rate s/s^2 */
  double tgd[6];               /* group delays, s; unused entries 0 */
} LUMO_EPH_S;

/* GLONASS broadcast ephemeris. */
typedef struct LUMO_GEPH_S {
  int sat, iode;
  int frq;                     /* frequency channel, -7 to 13 as sent */
  int svh, sva, age;
  LUMO_TIME_S toe, tof;        /* GPS time */
  double pos[3], vel[3], acc[3]; /* PZ-90 ECEF, m, m/s, m/s^2 */
  double taun, gamn, dtaun;    /* clock bias -taun (s), relative frequency bias, L1/L2 delay (s) */
} LUMO_GEPH_S;

/* SBAS ephemeris. */
typedef struct LUMO_SEPH_S {
  int sat;
  LUMO_TIME_S t0, tof;         /* reference time and time of frame */
  int sva, svh;
  double pos[3], vel[3], acc[3];
  double af0, af1;             /* clock offset s, drift s/s */
} LUMO_SEPH_S;

/* One precise clock epoch. */
typedef struct LUMO_PCLK_S {
  LUMO_TIME_S time;
  int index;                   /* file the epoch came from */
  double clk[LUMO_MAXSAT];     /* clock bias per satellite - 1, s */
  float std[LUMO_MAXSAT];      /* its standard deviation, s */
} LUMO_PCLK_S;

/* Earth rotation parameters of one day, and the table of them. */
typedef struct LUMO_ERP_ENTRY_S {
  double mjd;                  /* modified Julian date */
  double xp, yp;               /* pole offsets, rad */
  double xpr, ypr;             /* their rates, rad/day */
  double ut1_utc;              /* s */
  double lod;                  /* length of day, s/day */
} LUMO_ERP_ENTRY_S;

typedef struct LUMO_ERP_DATA_S {
  int n, nmax;
  LUMO_ERP_ENTRY_S* data;
} LUMO_ERP_DATA_S;

/* Antenna parameters: phase-centre offsets and variations per frequency. */
typedef struct LUMO_PCV_S {
  int sat;                     /* satellite number, 0 for a receiver antenna */
  char type[LUMO_ANT_TEXT_SIZE];
  char code[LUMO_ANT_TEXT_SIZE];
  LUMO_TIME_S ts, te;          /* validity */
  double off[LUMO_NFREQ][3];   /* offsets, m (receiver east/north/up, satellite body x/y/z) */
  double var[LUMO_NFREQ][LUMO_PCV_ZENITH]; /* variations, m */
} LUMO_PCV_S;

/* Navigation data. */
typedef struct LUMO_NAV_S {
  int n, nmax;                 /* broadcast ephemerides; the decoder indexes satellite - 1 and 231 + satellite - 1 */
  int ng, ngmax;               /* GLONASS ephemerides; the decoder indexes slot - 1 */
  int ns, nsmax;               /* SBAS ephemerides */
  int nc, ncmax;               /* precise clock epochs */
  LUMO_EPH_S* eph;
  LUMO_GEPH_S* geph;
  LUMO_SEPH_S* seph;
  LUMO_PCLK_S* pclk;
  LUMO_ERP_DATA_S erp;
  double utc_gps[8];           /* A0, A1, reference time, week, leap seconds, future leap week, day, future leap */
  double utc_glo[8], utc_gal[8], utc_qzs[8], utc_bds[8];
  double utc_irn[9];
  double utc_sbs[4];
  double ion_gps[8];           /* Klobuchar alpha0-3, beta0-3 */
  double ion_gal[4];
  double ion_qzs[8], ion_bds[8], ion_irn[8];
  int glo_fcn[LUMO_MAXGLOFCN]; /* per GLONASS slot - 1: channel + 8, 0 when unknown */
  double cbias[LUMO_MAXSAT][3]; /* code biases, m: P1-P2, P1-C1, P2-C2 */
  LUMO_PCV_S pcvs[LUMO_MAXSAT]; /* satellite antennas */
} LUMO_NAV_S;

/* Station parameters. */
typedef struct LUMO_STA_S {
  char name[LUMO_STA_TEXT_SIZE];    /* marker name */
  char marker[LUMO_STA_TEXT_SIZE];  /* marker number */
  char antdes[LUMO_STA_TEXT_SIZE];  /* antenna descriptor */
  char antsno[LUMO_STA_TEXT_SIZE];  /* antenna serial number */
  char rectype[LUMO_STA_TEXT_SIZE]; /* receiver type */
  char recver[LUMO_STA_TEXT_SIZE];  /* receiver firmware version */
  char recsno[LUMO_STA_TEXT_SIZE];  /* receiver serial number */
  int antsetup;                /* antenna setup id */
  int itrf;                    /* ITRF realisation year */
  int deltype;                 /* antenna delta: 0 east/north/up, 1 ECEF or height given */
  double pos[3];               /* ECEF, m */
  double del[3];               /* antenna delta, m */
  double hgt;                  /* antenna height, m */
  int glo_cp_align;            /* GLONASS code-phase bias indicator */
  double glo_cp_bias[4];       /* L1 C/A, L1 P, L2 C/A, L2 P, m */
} LUMO_STA_S;

/* State-space corrections of one satellite; the per-kind arrays run orbit, clock, high-rate clock, URA,
 * code bias, phase bias. */
typedef struct LUMO_SSR_S {
  LUMO_TIME_S t0[LUMO_SSR_KINDS]; /* epochs */
  double udi[LUMO_SSR_KINDS];  /* update intervals, s */
  int iod[LUMO_SSR_KINDS];     /* IOD SSR */
  int iode;                    /* issue of data of the ephemeris the orbit refers to */
  int iodcrc;                  /* IOD CRC (BeiDou, SBAS) */
  int ura;                     /* URA class and value */
  int refd;                    /* reference datum: 0 ITRF, 1 regional */
  double deph[3];              /* radial, along-track, cross-track, m */
  double ddeph[3];             /* their rates, m/s */
  double dclk[3];              /* C0 m, C1 m/s, C2 m/s^2 */
  double hrclk;                /* high-rate clock, m */
  float cbias[LUMO_MAXCODE];   /* code biases by code - 1, m */
  double pbias[LUMO_MAXCODE];  /* phase biases by code - 1, m */
  float stdpb[LUMO_MAXCODE];   /* phase-bias deviations, m */
  double yaw_ang, yaw_rate;    /* degrees, degrees/s */
  uint8_t update;              /* 1: send this satellite */
} LUMO_SSR_S;

/* MSM header as the decoder's MSM store takes it. */
typedef struct LUMO_MSM_H_S {
  uint8_t iod, time_s, clk_str, clk_ext, smooth, tint_s, nsat, nsig;
  uint8_t sats[LUMO_MSM_MAXSAT];   /* satellite ids */
  uint8_t sigs[LUMO_MSM_SIGNALS];  /* signal ids */
  uint8_t cellmask[LUMO_MSM_MAXCELL];
} LUMO_MSM_H_S;

/* RTCM decoder state; the caller owns it (LUMO_init_rtcm / LUMO_free_rtcm manage its arrays). The first four
 * ints are part of the interface: callers address outtype as the fourth 32-bit field. */
typedef struct LUMO_RTCM_S {
  int staid;                   /* station id, 0 none yet */
  int stah;                    /* station health */
  int seqno;                   /* sequence number (MSM IODS) */
  int outtype;                 /* non-zero: describe each decoded message in msgtype */
  LUMO_TIME_S time;            /* epoch time of the last decoded message, GPS time */
  LUMO_OBS_S obs;              /* observations of the epoch being decoded */
  int obsflag;                 /* 1 when the epoch is complete */
  LUMO_NAV_S nav;
  LUMO_STA_S sta;
  LUMO_SSR_S ssr[LUMO_MAXSAT];
  char msg[LUMO_RTCM_MSG_SIZE];        /* text of the last message 1029 */
  char msgtype[LUMO_RTCM_MSGTYPE_SIZE]; /* description of the last message */
  char msmtype[LUMO_MSM_SYSTEMS][LUMO_RTCM_MSMTYPE_SIZE]; /* MSM signal lists, LUMO_MSM_SYSTEMS order */
  char opt[LUMO_OPTION_SIZE];  /* options: "-RT_INP", "-EPHALL", "-GALINAV", "-GALFNAV", "-STA=" */
  int ephsat;                  /* satellite of the last ephemeris stored */
  int ephset;                  /* its set: 0 I/NAV or single, 1 Galileo F/NAV */
  double cp[LUMO_MAXSAT][LUMO_NSLOT];        /* MSM phase offsets */
  uint16_t lock[LUMO_MAXSAT][LUMO_NSLOT];    /* lock times */
  uint8_t loss[LUMO_MAXSAT][LUMO_NSLOT];     /* loss-of-lock counts */
  LUMO_TIME_S lltime[LUMO_MAXSAT][LUMO_NSLOT]; /* lock-time references */
  int nbyte, nbit, len;        /* bytes in buff, bits written, message length */
  uint8_t buff[LUMO_RTCM_BUFFER];
  uint32_t nmsg3[LUMO_RTCM_COUNTERS];
  int prev_msgno;              /* decoder bookkeeping: message number of the previous frame */
  LUMO_RTCM3_Reader_T reader;  /* decoder bookkeeping: the byte-wise framing of LUMO_input_rtcm3 */
} LUMO_RTCM_S;

/* SNR mask: per receiver (rover, base) an enable flag; per frequency slot the minimum SNR (dB-Hz) at
 * elevations 5, 15, ..., 85 degrees, interpolated between and held outside. */
typedef struct LUMO_SNRMASK_S {
  int enable[2];
  double mask[LUMO_NFREQ][LUMO_SNR_MASK_POINTS];
} LUMO_SNRMASK_S;

/* Processing options. */
typedef struct LUMO_PRCOPT_S {
  int mode;                    /* positioning mode */
  int sol_type;                /* solution direction */
  int freq_count;              /* frequencies, 1-3 */
  int nav_systems;             /* systems used (LUMO_SYS_* bits) */
  double elev_mask;            /* rad */
  LUMO_SNRMASK_S snr_mask;
  int eph_option;              /* LUMO_satposs ephemeris option */
  int ar_mode;                 /* 0 off, 1 continuous, 2 instantaneous, 3 fix and hold */
  int glo_ar_mode;
  int bds_ar_mode;
  int max_outage;
  int min_lock;
  int min_fix;
  int ar_max_iter;
  int iono_option;
  int trop_option;
  int dynamics;
  int tide_correction;
  int filter_iterations;
  int code_smoothing;
  int interp_base;
  int sbas_correction;
  int sbas_satellite;
  int rover_pos_source;
  int base_pos_source;
  double code_phase_ratio[LUMO_NFREQ];
  double err_factors[5];
  double init_std[3];
  double process_noise[6];
  double sat_clock_stability;
  double ar_thresholds[8];
  double elev_mask_ar;
  double elev_mask_hold;
  double slip_threshold;
  double max_age;
  double max_innovation;
  double max_gdop;
  double baseline[2];
  double rover_pos[3];
  double base_pos[3];
  char antenna_type[2][LUMO_ANT_TEXT_SIZE];
  double antenna_delta[2][3];
  LUMO_PCV_S antenna_pcv[2];
  uint8_t sat_exclusion[LUMO_MAXSAT]; /* 1 excluded, 2 included even if unhealthy, 0 by health */
  int max_average_epochs;
  int init_restart;
  int output_single;
  char rinex_options[2][LUMO_OPTION_SIZE];
  int pos_options[6];
  int sync_solution;
  double ocean_loading[2][LUMO_BLQ_VALUES];
  int freq_option;
  char ppp_options[LUMO_OPTION_SIZE];
} LUMO_PRCOPT_S;

LUMO_STATIC_ASSERT(sizeof(LUMO_TIME_S) == 16, "time record: 64-bit seconds and a double");
LUMO_STATIC_ASSERT(offsetof(LUMO_OBS_DATA_S, sat) == 16 && offsetof(LUMO_OBS_DATA_S, rcv) == 17 &&
                       offsetof(LUMO_OBS_DATA_S, SNR) == 18 && offsetof(LUMO_OBS_DATA_S, LLI) == 30 &&
                       offsetof(LUMO_OBS_DATA_S, code) == 36 && offsetof(LUMO_OBS_DATA_S, L) == 48 &&
                       offsetof(LUMO_OBS_DATA_S, P) == 96 && offsetof(LUMO_OBS_DATA_S, D) == 144,
                   "observation record member order");
LUMO_STATIC_ASSERT(sizeof(LUMO_OBS_DATA_S) == 168, "observation record size");
LUMO_STATIC_ASSERT(offsetof(LUMO_RTCM_S, staid) == 0 && offsetof(LUMO_RTCM_S, stah) == 4 &&
                       offsetof(LUMO_RTCM_S, seqno) == 8 && offsetof(LUMO_RTCM_S, outtype) == 12,
                   "decoder state: staid, stah, seqno, outtype lead");
LUMO_STATIC_ASSERT(sizeof(((LUMO_RTCM_S*)0)->nmsg3) == LUMO_RTCM_COUNTERS * 4, "400 32-bit message counters");
LUMO_STATIC_ASSERT(sizeof(LUMO_MSM_H_S) == 168, "MSM header: eight bytes and three id arrays");

LUMO_END_DECLS

#endif

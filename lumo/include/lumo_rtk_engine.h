/* The positioning engine: its records, the single-point solution, the epoch driver with the relative filter
 * and the integer ambiguity search.
 *
 * One LUMO_RTK_S belongs to one thread at a time; the caller owns it and the engine owns its arrays between
 * LUMO_rtkinit and LUMO_rtkfree. Every per-satellite array is indexed by satellite number - 1. With
 * interp_base set, the relative modes hold one base epoch for the whole process: only one engine at a time may
 * use that option.
 *
 * Results: positioning functions return 1 for success and 0 for failure with a reason text. The messages of
 * an epoch are appended to the engine's error buffer, each as "hh:mm:ss.ss: " (the solution time of day)
 * followed by the message, at most LUMO_ERRMSG_MAX characters; once the buffer holds LUMO_ERRBUF_SIZE
 * characters further messages are lost. Only LUMO_rtkinit empties it: a caller that wants one epoch's
 * messages reads err_len characters (the buffer is not terminated) and sets err_len to 0 itself. */
#ifndef LUMO_RTK_ENGINE_H
#define LUMO_RTK_ENGINE_H

#include "lumo_rtk_records.h"

#define LUMO_MAXOBS 96          /* observation records of one receiver in one call */
#define LUMO_ERRBUF_SIZE 4096   /* characters of the error buffer */
#define LUMO_ERRMSG_MAX 255     /* characters of one message, time prefix included */
#define LUMO_SOLMSG_SIZE 128    /* buffer of a single-point failure text, terminator included */
#define LUMO_SOL_CLOCKS 6       /* receiver clock, then the GLONASS, Galileo, BeiDou and NavIC offsets */

/* Positioning modes (mode of LUMO_PRCOPT_S). */
#define LUMO_PMODE_SINGLE 0
#define LUMO_PMODE_DGPS 1
#define LUMO_PMODE_KINEMA 2
#define LUMO_PMODE_STATIC 3
#define LUMO_PMODE_MOVEB 4
#define LUMO_PMODE_FIXED 5
#define LUMO_PMODE_PPP_KINEMA 6
#define LUMO_PMODE_PPP_STATIC 7
#define LUMO_PMODE_PPP_FIXED 8

/* Solution status codes (status of LUMO_SOL_S); 7 is known to the NMEA tables only. */
#define LUMO_SOLQ_NONE 0
#define LUMO_SOLQ_FIX 1
#define LUMO_SOLQ_FLOAT 2
#define LUMO_SOLQ_SBAS 3
#define LUMO_SOLQ_DGPS 4
#define LUMO_SOLQ_SINGLE 5
#define LUMO_SOLQ_PPP 6
#define LUMO_SOLQ_DR 7

/* iono_option and trop_option values. */
#define LUMO_IONOOPT_OFF 0
#define LUMO_IONOOPT_BRDC 1
#define LUMO_IONOOPT_SBAS 2
#define LUMO_IONOOPT_IFLC 3     /* iono-free combination */
#define LUMO_IONOOPT_EST 4
#define LUMO_IONOOPT_TEC 5
#define LUMO_IONOOPT_QZS 6
#define LUMO_TROPOPT_OFF 0
#define LUMO_TROPOPT_SAAS 1
#define LUMO_TROPOPT_SBAS 2
#define LUMO_TROPOPT_EST 3
#define LUMO_TROPOPT_ESTG 4

/* Index of pos_options that enables RAIM fault exclusion. */
#define LUMO_POSOPT_RAIM 4

LUMO_BEGIN_DECLS

/* One solution. */
typedef struct LUMO_SOL_S {
  LUMO_TIME_S time;            /* GPS time; in single mode the receiver time corrected by the estimated clock */
  double pos_vel[6];           /* ECEF position (m) and velocity (m/s) */
  float pos_cov[6];            /* position covariance xx, yy, zz, xy, yz, zx (m^2) */
  float vel_cov[6];            /* velocity covariance in the same order (m^2/s^2) */
  double clock_bias[LUMO_SOL_CLOCKS]; /* s */
  uint8_t type;                /* 0 ECEF, 1 local east/north/up baseline */
  uint8_t status;              /* LUMO_SOLQ_* */
  uint8_t sat_count;           /* valid satellites */
  float age;                   /* age of differential, s */
  float ratio;                 /* ratio factor of the ambiguity validation, at most 999.9 */
} LUMO_SOL_S;

/* The status of one satellite. A direction or residual the engine could not form as a finite number is 0. */
typedef struct LUMO_SSAT_S {
  uint8_t system;              /* system bit, refreshed every relative epoch */
  uint8_t valid;               /* used by the last single-point solution */
  double az_el[2];             /* azimuth, elevation at the rover (rad) */
  double res_code[LUMO_NFREQ]; /* code residuals (m): the single-point one in [0] */
  double res_phase[LUMO_NFREQ]; /* double-differenced phase residuals (m) */
  uint8_t valid_freq[LUMO_NFREQ]; /* used in the last relative solution */
  uint16_t snr[LUMO_NFREQ];    /* rover signal strength, 0.001 dB-Hz */
  uint8_t fix[LUMO_NFREQ];     /* 0 none, 1 float, 2 fixed, 3 held */
  uint8_t slip[LUMO_NFREQ];    /* bit 0 slip this epoch, bit 1 half-cycle; bits 7-6 rover LLI, 5-4 base LLI */
  uint8_t half_valid[LUMO_NFREQ]; /* 1 when neither receiver flags a half-cycle ambiguity */
  int lock[LUMO_NFREQ];        /* phase lock counter */
  uint32_t outage[LUMO_NFREQ]; /* epochs since the phase was last used */
  uint32_t slip_count[LUMO_NFREQ];
  uint32_t reject_count[LUMO_NFREQ];
  double gf[2];                /* single-differenced geometry-free phase, frequencies 1-2 and 1-3 (m) */
  double mw[2];                /* Melbourne-Wuebbena combination (m) */
  double phase_windup;         /* cycles */
  LUMO_TIME_S phase_time[2][LUMO_NFREQ]; /* last phase per receiver (rover, base) and frequency */
  double phase[2][LUMO_NFREQ]; /* cycles */
} LUMO_SSAT_S;

/* The engine state. x, P, xa, Pa are column-major arrays the engine allocates. */
typedef struct LUMO_RTK_S {
  LUMO_SOL_S sol;
  double base_pos_vel[6];      /* base ECEF position (m) and velocity (m/s) */
  int state_count;             /* float states nx */
  int real_state_count;        /* real-valued states na, those the fixed solution keeps */
  double epoch_dt;             /* time from the previous solution (s) */
  double* x;                   /* nx */
  double* P;                   /* nx x nx */
  double* xa;                  /* na */
  double* Pa;                  /* na x na */
  int fix_count;               /* consecutive validated fixes */
  uint8_t amb_flags[LUMO_MAXSAT][LUMO_MAXSAT];
  LUMO_SSAT_S ssat[LUMO_MAXSAT];
  int err_len;                 /* characters held in err_buf */
  char err_buf[LUMO_ERRBUF_SIZE]; /* not terminated */
  LUMO_PRCOPT_S opt;
} LUMO_RTK_S;

/* The default processing options. */
LUMO_EXPORT extern const LUMO_PRCOPT_S LUMO_prcopt_default;

/* Initialises rtk for the options: solution, base and satellite status cleared, error buffer emptied, the
 * state arrays allocated for the mode (zero) and the options copied. Arrays of an earlier initialisation are
 * not released: call LUMO_rtkfree first. */
LUMO_EXPORT void LUMO_rtkinit(LUMO_RTK_S* rtk, const LUMO_PRCOPT_S* opt);
/* Releases the state arrays (NULL, counts 0). Harmless when repeated. */
LUMO_EXPORT void LUMO_rtkfree(LUMO_RTK_S* rtk);
/* Processes one epoch: obs holds n records, the rover's (receiver 1) first, then the base's (receiver 2), each sorted
 * by satellite number; records whose time is unset, not after 1970 or has a fraction outside [0, 1) (not finite
 * included) are left out, as are records whose every pseudorange is no measurement and records after the first
 * LUMO_MAXOBS of a receiver; a Doppler that is not finite, a pseudorange that no satellite of its system can give to a
 * receiver on the earth or in the air beside the others of its receiver and epoch, whatever the receiver's clock offset
 * up to a second (each allows the offsets with which it lies from the nearest its orbits come to the farthest they
 * reach, widened by 1 ms of satellite clock offset; the offset most satellites allow is the receiver's; NaN, negative,
 * zero-ish and far too long ones), a base pseudorange that does not fit its satellite's range at a given base position
 * beside the others (allowing 100 km of position error), and a phase that is not finite or longer than one second of
 * the highest carrier (2492.028 MHz) in cycles count as not observed. A base position more than 100 km from the earth's
 * surface, or one that most base pseudoranges do not fit, is named in the messages and the epoch has no relative
 * solution. An epoch more than two hours (7201 s, the GPS ephemeris window) before or after the previous solution
 * starts the filters anew, as LUMO_rtkinit leaves them (epoch_dt 0), from its single solution; when it has none it is
 * refused. With dynamics, in the modes whose position moves (DGPS, kinematic, moving base, PPP kinematic), the motion
 * is carried over a step while the predicted position is no less certain than a single solution, or at the stream's
 * pace (a step half to twice the last one) while the prediction stays within what millimetre phases can be weighed
 * against; over any other step it starts anew from the epoch's single solution. Carried into an epoch with a single
 * solution, the motion is weighed against where the epoch's pseudoranges place the receiver in the filter's own model
 * (double differences; PPP's codes with a clock per system), fitted with each satellite left out in turn and the
 * best fit kept, so that one bad pseudorange, which throws the single solution tens of metres off, places it nowhere
 * (with too few satellites to leave one out, the fit of them all, where they fit together, and only for a prediction
 * that does not fit them but one). A carried position further from that point than the spread a single solution
 * starts with (30 m, PPP 60 m) or than max_innovation where it is set, whichever is less, takes the point in as a
 * measurement of the position (with that spread) and starts anew from it where it still lies that far: a prediction
 * the epoch's measurements contradict does not reject them as outliers. With too few satellites to leave one out, a
 * carried position that far from the single solution starts anew from the point where the point lies within that spread
 * of the single solution: the two agree, and the carried velocity took up a bad pseudorange's pull within
 * max_innovation (the codes would fit such a prediction but the one satellite's, as they fit a bad pseudorange of it).
 * Nor does a prediction nearer reject the measurements: at carried motion a residual beyond max_innovation is an
 * outlier only where it lies beyond it at that point too (without a point, at the prediction, and where the prediction
 * fits the codes but one satellite's, with each system's median code residual taken off as its receiver clock). The
 * single solution alone decides nothing of a carried motion. An epoch without a
 * single solution is carried into only when both of the first hold, and is refused otherwise; in the moving-base mode
 * the carried position follows its base's unpredicted moves. A filter state whose value or variance is no longer a
 * number, or whose variance is negative, is cleared and starts again (position, velocity and acceleration together,
 * from a later successful single solution; the epoch keeps its single solution when it loses them); a covariance or age
 * beyond the range of the solution's floats is written as the largest float of its sign. 1 when the epoch was processed
 * (also when a relative solution failed); 0 when it was refused: its rover's single solution failed where nothing
 * carries the position to it, or in the moving-base mode the base's single solution failed or lay more than 1.05 s from
 * the rover's. A refused epoch changes nothing: sol stays that of the last epoch taken, with status LUMO_SOLQ_NONE, and
 * the next epoch's step (epoch_dt) is measured from that one. The relative modes need the options the state was
 * initialised for: with other options in opt the relative filter does not run. */
LUMO_EXPORT int LUMO_rtkpos(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav);

/* Single-point solution of the first LUMO_MAXOBS of n records of one receiver: position, clocks and (when the
 * Doppler allows) velocity into sol, whose position on entry is the first guess. azel (2 n values) and ssat
 * (LUMO_MAXSAT entries) may be NULL. msg (LUMO_SOLMSG_SIZE bytes) gets the reason of a failure, and is empty
 * after a success unless a RAIM exclusion left one or signals of the solution lack their group delay in the
 * ephemeris chosen for their satellite ("no broadcast group delay: C19 1P ...", after "; " when msg holds an
 * exclusion's text); LUMO_rtkpos passes such a text on to its messages, but in the PPP modes, where the filter
 * names the signals it lacks delays of itself. 1 with a valid solution, else 0 with status 0. */
LUMO_EXPORT int LUMO_pntpos(const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav, const LUMO_PRCOPT_S* opt,
                            LUMO_SOL_S* sol, double* azel, LUMO_SSAT_S* ssat, char* msg);
/* Ionospheric delay (m) on the first GPS frequency and its variance (m^2) by option (LUMO_IONOOPT_*): 1 when a
 * delay was produced (the fixed 0 of the options without a model included), else 0. */
LUMO_EXPORT int LUMO_ionocorr(LUMO_TIME_S time, const LUMO_NAV_S* nav, int sat, const double* pos,
                              const double* azel, int ionoopt, double* ion, double* var);
/* Tropospheric delay (m) and its variance (m^2) by option (LUMO_TROPOPT_*); always 1. */
LUMO_EXPORT int LUMO_tropcorr(LUMO_TIME_S time, const LUMO_NAV_S* nav, const double* pos, const double* azel,
                              int tropopt, double* trp, double* var);

/* Integer least squares (LAMBDA) of n float ambiguities a with covariance Q (n x n, column-major): the m best
 * integer vectors into F (n x m, one per column, best first) and their squared distances
 * (a - F_j)^T Q^-1 (a - F_j) into s (ascending). Results: 0 on success; -1 for n or m <= 0, a NULL argument, a
 * covariance that does not factorise (a non-positive pivot or a non-finite entry: "%s : LD factorization
 * error\n" on stderr), a search that runs out of its 10000 steps ("%s : search loop count overflow\n") or
 * finds fewer than m vectors; otherwise the result of the final LUMO_solve. Candidates of equal distance come
 * in the order the exchange sort leaves them. */
LUMO_EXPORT int LUMO_lambda(int n, int m, const double* a, const double* Q, double* F, double* s);
/* The decorrelating integer transformation Z (n x n) of Q: the identity first, then transformed. 0, or -1 for
 * n <= 0, a NULL argument or a covariance that does not factorise. */
LUMO_EXPORT int LUMO_lambda_reduction(int n, const double* Q, double* Z);
/* The search of LUMO_lambda without decorrelation: F holds integer vectors of a itself. Results as
 * LUMO_lambda's; after a step overflow the candidates found so far lead F and s, ordered. */
LUMO_EXPORT int LUMO_lambda_search(int n, int m, const double* a, const double* Q, double* F, double* s);

/* Precise point positioning (modes LUMO_PMODE_PPP_*), run by LUMO_rtkpos on the rover's records after the
 * single solution. Satellite positions come from the broadcast ephemerides (eph_option 0 or 2): with the
 * precise-ephemeris option no satellite has a position and no epoch becomes a PPP epoch. Ambiguities stay
 * float, so a PPP epoch ends with status 6. */
/* The PPP state count for the options: position (3, 9 with dynamics), 7 clocks, troposphere (1 or 3 when
 * estimated), 231 ionosphere states when estimated, a third-frequency code bias with 3 frequencies, and 231
 * phase biases per filter frequency (1 for the iono-free combination). 0 for NULL. */
LUMO_EXPORT int LUMO_pppnx(const LUMO_PRCOPT_S* opt);
/* One PPP epoch over the first LUMO_MAXOBS of n records (satellite numbers 1 to LUMO_MAXSAT, else nothing is
 * done; nothing either without a position, in the state or in the solution to start from); the solution is
 * written only when the measurement update succeeds. The state must have been
 * initialised for the options in rtk->opt. */
LUMO_EXPORT void LUMO_pppos(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int n, const LUMO_NAV_S* nav);
/* The ambiguity step of PPP: always 0 (no fix). */
LUMO_EXPORT int LUMO_ppp_ar(LUMO_RTK_S* rtk, const LUMO_OBS_DATA_S* obs, int n, int* exc, const LUMO_NAV_S* nav,
                            const double* azel, double* x, double* P);

/* Solution status output. Status lines end with a line feed. One formatted number takes at most
 * LUMO_STAT_NUMBER_MAX characters (a finite double printed with a fixed point reaches 309 digits before it), so
 * one line, at most 16 fields, stays below LUMO_STATLINE_MAX characters; an epoch's state lines are at most
 * LUMO_STAT_LINES lines (three to five lines, 231 "$ION" lines, two "$TROP" and two "$HWBIAS" lines), so
 * LUMO_STATTEXT_SIZE bytes hold the text of LUMO_rtkoutstat or LUMO_pppoutstat for any state. */
#define LUMO_STAT_NUMBER_MAX 320
#define LUMO_STATLINE_MAX (16 * LUMO_STAT_NUMBER_MAX)
#define LUMO_STAT_LINES (8 + LUMO_MAXSAT)
#define LUMO_STATTEXT_SIZE (LUMO_STAT_LINES * LUMO_STATLINE_MAX)
/* The PPP status lines of the epoch into buffer (LUMO_STATTEXT_SIZE bytes), terminated; returns their length,
 * 0 when the solution status is 0, the solution has no position to write (as for the NMEA writers), a number the
 * lines would print is not finite, or the state does not match the options. */
LUMO_EXPORT int LUMO_pppoutstat(const LUMO_RTK_S* rtk, char* buffer);
/* Opens the process-wide status file: the template expanded by LUMO_reppath at the current GPS time (time
 * keywords give a new file at every change of the day of the GPS week), truncated, close-on-exec. Level 1
 * writes the state lines of every epoch with a solution, 2 and above the "$SAT" lines too; an epoch that
 * LUMO_rtkoutstat writes as without a solution gets no line. An open file is
 * closed first. 1 on success, 0 for level <= 0 or a file that cannot be opened. One engine at a time may write
 * status. */
LUMO_EXPORT int LUMO_rtkopenstat(const char* path_template, int level);
/* Closes the status file (harmless when none is open). */
LUMO_EXPORT void LUMO_rtkclosestat(void);
/* The state lines of the epoch into buffer (LUMO_STATTEXT_SIZE bytes), terminated, the PPP lines in the PPP
 * modes; returns their length, 0 when the epoch is written as without a solution (status 0, no position to
 * write, or a number the lines would print that is not finite: never part of its lines) or the state does not
 * match the options. */
LUMO_EXPORT int LUMO_rtkoutstat(const LUMO_RTK_S* rtk, char* buffer);
LUMO_STATIC_ASSERT(sizeof(((LUMO_RTK_S*)0)->err_buf) == LUMO_ERRBUF_SIZE, "4096-character error buffer");

LUMO_END_DECLS

#endif

// Records of the quality-check engine: its time record, the observation and navigation records that the RTCM
// analysis builds per epoch, the options and process-wide state, the satellite states, slot tables and
// double-difference blocks of the two checks, and the result block read back system by system.
//
// The layouts are an interface (the analysis fills and reads them field by field, outside callers pass them
// through the exported routines): x86-64, natural alignment, fields in this order. Member names follow lumo's
// records wherever a field means the same.
#pragma once

#include "qc_gtime.h"
#include "rtkcore/signal_tables.hpp"

#include <cstddef>
#include <cstdint>

inline constexpr int kQcMaxSat = 182;       // satellite numbers 1-182: GPS, GLONASS, Galileo, QZSS, BeiDou, NavIC
inline constexpr int kQcFreqSlots = 3;      // band slots: 0 L1/E1/B1, 1 L2/E5b/B2, 2 L5/E5a/B2a
inline constexpr int kQcMaxEpochRecords = 140;  // records one satposs call handles
inline constexpr int kQcSlotSystems = 5;    // GPS, Galileo, QZSS, BeiDou, NavIC
inline constexpr int kQcMaxSlot = 155;      // slot numbers 1-155
inline constexpr int kQcResultPrns = 64;    // result entries per system, by PRN - 1
inline constexpr int kQcMaxSystemSats = 63; // the largest system of the slot numbering (BeiDou)
inline constexpr int kQcGroupDelays = 6;
inline constexpr int kQcNavParams = 8;      // ion_gps and utc_gps
inline constexpr int kQcNavReserved = 24;   // further navigation parameters, carried
inline constexpr int kQcSnrMaskPoints = 9;  // SNR mask at 5, 15, ..., 85 degrees


// One satellite of one receiver at one epoch; zero values mean not observed.
struct obs_record {
  gtime time;                      // receiver sampling time, GPS time
  uint8_t sat;                     // satellite number
  uint8_t rcv;                     // receiver: 1 rover, 2 base
  uint8_t unused[6];               // nothing reads or writes it; 0
  uint16_t SNR[kQcFreqSlots];      // 0.001 dB-Hz
  uint8_t LLI[kQcFreqSlots];       // loss-of-lock indicators
  int32_t lock[kQcFreqSlots];      // the caller's lock values
  uint8_t code[kQcFreqSlots];      // observation codes (code2obs), 0 none
  double L[kQcFreqSlots];          // carrier phase, cycles
  double P[kQcFreqSlots];          // pseudorange, m
  float D[kQcFreqSlots];           // Doppler, Hz
};

// The records of an epoch: all rover records first, then all base records.
struct obs_set {
  int32_t n;
  int32_t nmax;                    // capacity; the engine does not read it
  obs_record* data;
};

// Broadcast ephemeris of GPS, Galileo, QZSS, BeiDou or NavIC (SI units).
struct eph {
  int32_t sat, iode, iodc;
  int32_t sva;                     // accuracy index (URA, Galileo SISA)
  int32_t svh;                     // health, 0 healthy
  int32_t week;
  int32_t code;                    // Galileo: data sources (256 F/NAV, 512 I/NAV); others: signal code
  int32_t flag;                    // BeiDou: orbit type
  gtime toe, toc, ttr;             // reference times of ephemeris and clock, transmission time
  double A, e, i0, OMG0, omg, M0, deln, OMGd, idot;
  double crc, crs, cuc, cus, cic, cis;
  double toes;                     // toe in seconds of week
  double fit;                      // fit interval, h
  double f0, f1, f2;               // clock bias s, drift s/s, drift rate s/s^2
  double tgd[kQcGroupDelays];      // group delays, s
  double Adot, ndot;               // rates of semi-major axis and mean motion
};

// GLONASS broadcast ephemeris.
struct geph {
  int32_t sat, iode;
  int32_t frq;                     // frequency channel
  int32_t svh, sva, age;
  gtime toe, tof;                  // GPS time
  double pos[3], vel[3], acc[3];   // ECEF at toe: m, m/s, m/s^2
  double taun, gamn, dtaun;        // clock bias (s), relative frequency bias, L1-L2 delay (s)
};

// SBAS ephemeris (only seph2pos and seph2clk read it).
struct seph {
  int32_t sat;
  gtime t0, tof;
  int32_t sva, svh;
  double pos[3], vel[3], acc[3];
  double af0, af1;
};

// Almanac (only alm2pos reads it).
struct alm {
  int32_t sat, svh, svconf, week;
  gtime toa;
  double A, e, i0, OMG0, omg, M0, OMGd;
  double toas;                     // toa in seconds of week
  double f0, f1;
};

struct nav_data {
  int32_t n, nmax;                 // broadcast ephemerides (readnav indexes satellite - 1)
  int32_t ng, ngmax;               // GLONASS ephemerides
  struct eph* eph;
  struct geph* geph;
  double utc_gps[kQcNavParams];    // GPS UTC parameters
  double reserved[kQcNavReserved]; // further parameters, carried
  double ion_gps[kQcNavParams];    // Klobuchar alpha0-3, beta0-3
};

// Earth rotation parameters of one day, and the table of them.
struct erp_entry {
  double mjd;                      // modified Julian date
  double xp, yp;                   // pole offsets, rad
  double xpr, ypr;                 // their rates, rad/day
  double ut1_utc;                  // s
  double lod;                      // length of day, s/day
};

struct erp_data {
  int32_t n, nmax;
  erp_entry* data;
};

// SNR mask: per receiver (rover, base) an enable flag; per band slot the minimum SNR (dB-Hz) at elevations
// 5, 15, ..., 85 degrees.
struct snrmask {
  int32_t enable[2];
  double mask[kQcFreqSlots][kQcSnrMaskPoints];
};

// The options: the engine reads the base position and the velocity switch (flags[kQcVelocityFlag]); every other
// field is carried unchanged.
inline constexpr int kQcVelocityFlag = 1;
struct qc_options {
  uint8_t carried0[24];
  double base_pos[3];              // ECEF, m
  uint8_t flags[8];
  uint8_t carried1[8];
  double carried2[2];
  uint8_t carried3[8];
  double carried4;
  uint8_t carried5[8];
  double carried6[2];
  uint8_t carried7[8];
  double carried8[2];
  uint8_t carried9[8];
  double carried10[2];
  uint8_t carried11[8];
  uint8_t carried12[8];
};

// The engine's process-wide state.
struct qc_state {
  double true_pos[3];              // ECEF, m
  qc_options opt;
};

// What the entry builds for the checks: per record of the epoch, in record order (rover records first), the
// satellite position and velocity rs[6 i..], clock bias and drift dts[2 i..], variance var[i] and health svh[i]
// (0 healthy, -1 no ephemeris). The arrays hold n records.
struct sat_states {
  int32_t n;
  double* rs;
  double* dts;
  double* var;
  int32_t* svh;
};

// A check's working record of one satellite of one receiver.
struct sat_slot {
  uint8_t slot;                    // slot number 1-155; 0 empty or rejected
  double pos[3];                   // satellite ECEF, m
  double clock;                    // satellite clock bias, s
  double L[kQcFreqSlots];          // cycles
  double P[kQcFreqSlots];          // m
  double rate[kQcFreqSlots];       // range rate, m/s (zero-baseline check)
  uint8_t LLI[kQcFreqSlots];
  uint8_t SNR[kQcFreqSlots];       // whole dB-Hz
  int32_t counter[kQcFreqSlots];   // never set
  gtime time;                      // the record's sampling time
  double var;                      // ephemeris variance
  double los[3];                   // unit vector from the receiver to the satellite
  double range;                    // geometric range with the earth-rotation term, m
  double model_range;              // range - clock c + slant troposphere, m
  double trop;                     // slant tropospheric delay, m
  double azimuth, elevation;       // rad
};

// 182 working records, slot k at index k - 1.
struct slot_table {
  sat_slot entries[kQcMaxSat];
};

// One double-difference block of a system, observable and band slot; entries by PRN - 1 of the system.
struct dd_block {
  int32_t valid[kQcMaxSystemSats]; // the PRN when the satellite takes part, else 0
  int32_t ns;                      // satellites taking part, the reference included
  int32_t ref;                     // the reference's PRN, 0 none
  double residual[kQcMaxSystemSats];
};

inline constexpr int kQcObservables = 3;  // carrier, pseudorange, Doppler
struct dd_work {
  dd_block blocks[kQcSlotSystems][kQcObservables][kQcFreqSlots];
};

struct qc_band_result {
  int32_t reserved;                // never written
  uint8_t LLI;                     // rover loss-of-lock indicator
  double SNR;                      // rover SNR, whole dB-Hz
  double carrier;                  // fractional carrier double difference, cycles
  double pseudorange;              // pseudorange double-difference residual, m
  double doppler;                  // Doppler residual (zero baseline)
  double prqd;                     // PRQD (zero baseline)
  double dlgf;                     // DLGF (zero baseline; band slots 1 and 2)
};

struct qc_sat_result {
  uint8_t prn;                     // PRN within the system, 0 = no result
  double azimuth, elevation;       // degrees
  qc_band_result band[kQcFreqSlots];
};

// Five sections (GPS, Galileo, QZSS, BeiDou, NavIC) of 64 results by PRN - 1 after a reserved word; the caller
// allocates and clears it.
struct qc_result_block {
  uint64_t reserved;
  qc_sat_result sats[kQcSlotSystems][kQcResultPrns];
};

// The systems of the slot numbering in slot order: system bit, satellites, slots before the system's first,
// letter and name in the result lines.
struct qc_slot_system {
  int sys;
  int count;
  int slot_base;
  char letter;
  const char* name;
};
inline constexpr qc_slot_system kQcSlotSystemTable[kQcSlotSystems] = {
    {rtkcore::kSysGps, 32, 0, 'G', "GPS"},   {rtkcore::kSysGal, 36, 32, 'E', "GAL"},
    {rtkcore::kSysQzs, 10, 68, 'J', "QZS"},  {rtkcore::kSysBds, 63, 78, 'C', "BDS"},
    {rtkcore::kSysIrn, 14, 141, 'I', "IRN"}};

// Slot number of a satellite: GPS keeps its number, Galileo to NavIC (60-182) lose the 27 GLONASS numbers;
// 0 for GLONASS and anything else.
constexpr int qc_slot_of_sat(int sat) {
  constexpr int kGlonassNumbers = 27;
  if (sat >= 1 && sat <= 32) return sat;
  if (sat >= 60 && sat <= kQcMaxSat) return sat - kGlonassNumbers;
  return 0;
}

static_assert(sizeof(gtime) == 16, "time record: 32-bit seconds and a double");
static_assert(sizeof(obs_record) == 120 && offsetof(obs_record, sat) == 16 && offsetof(obs_record, rcv) == 17 &&
                  offsetof(obs_record, SNR) == 24 && offsetof(obs_record, LLI) == 30 &&
                  offsetof(obs_record, lock) == 36 && offsetof(obs_record, code) == 48 &&
                  offsetof(obs_record, L) == 56 && offsetof(obs_record, P) == 80 && offsetof(obs_record, D) == 104,
              "observation record layout");
static_assert(sizeof(obs_set) == 16, "observation set layout");
static_assert(sizeof(eph) == 304 && offsetof(eph, toe) == 32 && offsetof(eph, A) == 80 &&
                  offsetof(eph, tgd) == 240 && offsetof(eph, Adot) == 288,
              "ephemeris layout");
static_assert(sizeof(geph) == 152 && offsetof(geph, toe) == 24 && offsetof(geph, pos) == 56, "GLONASS layout");
static_assert(sizeof(nav_data) == 352 && offsetof(nav_data, eph) == 16 && offsetof(nav_data, utc_gps) == 32 &&
                  offsetof(nav_data, ion_gps) == 288,
              "navigation data layout");
static_assert(sizeof(qc_options) == 184 && offsetof(qc_options, base_pos) == 24 && offsetof(qc_options, flags) == 48,
              "options layout");
static_assert(sizeof(qc_band_result) == 56 && offsetof(qc_band_result, LLI) == 4 &&
                  offsetof(qc_band_result, SNR) == 8 && offsetof(qc_band_result, dlgf) == 48,
              "band result layout");
static_assert(sizeof(qc_sat_result) == 192 && offsetof(qc_sat_result, azimuth) == 8 &&
                  offsetof(qc_sat_result, band) == 24,
              "satellite result layout");
static_assert(sizeof(qc_result_block) == 61448 && offsetof(qc_result_block, sats) == 8, "result block layout");

// Satellites and signals of the quality-check toolkit: the 182-satellite numbering (GPS 1-32, GLONASS 33-59,
// Galileo 60-95, QZSS 96-105, BeiDou 106-168, NavIC 169-182; no SBAS, no LEO), observation codes, carrier
// frequencies, the settable code priorities and the SNR mask.
//
// Part of the engine's interface: include only in the engine and in the analysis that drives it.
#pragma once

#include "qc_records.h"

inline constexpr int kQcSatIdSize = 8;  // satno2id writes at most 4 bytes ("G01"); room as lumo's ids

extern "C" {

int satno(int sys, int prn);
int satsys(int sat, int* prn);     // 0 (and PRN 0) for an invalid number
void satno2id(int sat, char* id);  // "" for an invalid number
int satid2no(const char* id);
double sat2freq(int sat, unsigned char code);  // 0 for GLONASS (no channel is looked up)
const char* code2obs(unsigned char code);
unsigned char obs2code(const char* obs);
double code2freq(int sys, unsigned char code, int fcn);
int code2idx(int sys, unsigned char code);
int getcodepri(int sys, unsigned char code, const char* opt);
// Sets the priority text (at most 15 characters) of frequency index idx (0-6) in every system of the bits sys.
void setcodepri(int sys, int idx, const char* pri);
int testsnr(int base, int idx, double el, double snr, const snrmask* mask);

}  // extern "C"

// The same satellite id as satno2id, under the name the analysis uses.
void satno2name(int sat, char* id);

// Navigation data, observation sets, files and paths of the quality-check toolkit: the navigation text file,
// ordering and thinning of records, Earth rotation and ocean loading files, path templates with time keywords,
// wild cards, external programs (started without a shell), text columns, bit fields and checksums.
//
// Part of the engine's interface: include only in the engine and in the analysis that drives it.
#pragma once

#include "qc_records.h"

inline constexpr int kQcPathSize = 1024;          // paths of up to 1023 characters
inline constexpr int kQcNavLineSize = 4096;       // readnav reads lines of up to 4095 characters
inline constexpr int kQcErpValues = 4;            // x pole, y pole, UT1 - UTC, length of day
inline constexpr int kQcOceanLoadingValues = 66;  // 6 rows x 11 constituents
inline constexpr int kQcFreeEph = 1;              // freenav option bit: the eph array

extern "C" {

// Lines "IONUTC,<8 ion_gps>,<5 utc_gps>" and "<satellite id>,<30 fields>" into nav; eph is indexed by satellite
// number - 1 and written only within nmax; n grows to cover what was written. 1, or 0 without a file.
int readnav(const char* file, nav_data* nav);
// Writes what readnav reads: the IONUTC line and one line per eph record i < n with a satellite. 1, or 0.
int savenav(const char* file, const nav_data* nav);
void uniqnav(nav_data* nav);
void freenav(nav_data* nav, int opt);
void freeobs(obs_set* obs);
int sortobs(obs_set* obs);  // number of epochs
int readerp(const char* file, erp_data* erp);
int geterp(const erp_data* erp, gtime time, double* erpv);
int readblq(const char* file, const char* sta, double* odisp);
int reppath(const char* path, char* rpath, gtime time, const char* rov, const char* base);
int expath(const char* path, char* paths[], int nmax);  // each entry holds kQcPathSize bytes
int execcmd(const char* cmd);
int rtk_uncompress(const char* file, char* uncfile);  // uncfile holds kQcPathSize bytes
double str2num(const char* s, int i, int n);
uint32_t getbitu(const uint8_t* buff, int pos, int len);
int32_t getbits(const uint8_t* buff, int pos, int len);
void setbitu(uint8_t* buff, int pos, int len, uint32_t data);
void setbits(uint8_t* buff, int pos, int len, int32_t data);
uint32_t rtk_crc24q(const uint8_t* buff, int len);
uint32_t rtk_crc32(const uint8_t* buff, int len);

}  // extern "C"

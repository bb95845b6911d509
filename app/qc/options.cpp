// The default options record and the table of data format names.
#include "qc_trace.h"

extern "C" {

const qc_options prcopt_default = {
    {},                               // carried0
    {0.0, 0.0, 0.0},                  // base_pos
    {0, 1, 1, 1, 0, 1, 1, 255},       // flags: flags[1] computes rover satellite velocities
    {},                               // carried1
    {15.0, 35.0},                     // carried2
    {2, 3},                           // carried3
    0.5,                              // carried4
    {40, 100, 32},                    // carried5
    {15.0, 35.0},                     // carried6
    {2, 100, 32},                     // carried7
    {15.0, 29.0},                     // carried8
    {25, 100},                        // carried9
    {15.0, 30.0},                     // carried10
    {2, 20, 30},                      // carried11
    {},                               // carried12
};

const char* const formatstrs[kQcFormatNames] = {
    "RTCM 2",       "RTCM 3",  "NovAtel OEM7", "NovAtel OEM3",   "u-blox UBX", "Superstar II",
    "Hemisphere",   "SkyTraq", "Javad GREIS",  "NVS BINR",       "BINEX",      "Trimble RT17",
    "Septentrio SBF", "RINEX", "SP3",          "RINEX CLK",      "SBAS",       "NMEA 0183"};

qc_options get_prcopt_default(void) { return prcopt_default; }

}  // extern "C"

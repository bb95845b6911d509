// Observation codes, carrier frequencies, code priorities, MSM signal positions and the SNR mask.
#pragma once

#include "rtkcore/signal_tables.hpp"

#include <cstdint>

namespace rtkcore {

// Text of code 1-68, "" for any other code; the code of a text, 0 when none.
const char* code2obs(int code);
uint8_t obs2code(const char* obs);

// Frequency index of the code's band in the system, -1 when the system (one bit) has no such band.
int code2idx(int sys, int code);
// Carrier frequency in Hz, 0 when none; GLONASS by channel fcn, 0 for a channel outside -7..6.
double code2freq(int sys, int code, int fcn);

// Priority 0-15 of the code within its band from the priority table (kCodePriorities or a copy); an
// option "-GLxx" ("-RL", "-EL", "-JL", "-SL", "-CL", "-IL") in opt overrides it.
int getcodepri(int sys, int code, const char* opt, const CodePriorities& priorities);

// Position 0-31 of the code's text in the system's MSM table; 0 when absent or for another system.
int code2sig(int sys, int code);

// 1 when snr lies below the mask of receiver `base` (0 or 1) for frequency slot idx (0-2) at elevation el
// (rad): mask[idx] holds the minimum at 5, 15, ..., 85 degrees. 0 when enable[base] is 0 or an index is
// out of range.
inline constexpr int kSnrMaskSlots = 3;
inline constexpr int kSnrMaskPoints = 9;
int testsnr(int base, int idx, double el, double snr, const int* enable,
            const double (*mask)[kSnrMaskPoints]);

}  // namespace rtkcore

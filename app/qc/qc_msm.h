// RTCM MSM signals in the analysis's terms: the frequency slot and carrier wavelength of a system's MSM signal
// id, and the satellite number of an MSM satellite mask's PRN.
#pragma once

// Frequency slot 0-4 of MSM signal id sigid (read as sigid & 0x3f) of a system bit; -1 when the pair is absent.
int lookupFreqSlot(int sys, unsigned sigid);

// Carrier wavelength (m) of the pair; GLONASS FDMA signals by gloChannel = frequency channel + 7. 0 when absent.
double carrierWavelength(int sys, unsigned sigid, unsigned char gloChannel);

// Satellite number of an MSM PRN: QZSS 1-10 are PRN 193-202; SBAS has no numbers here (0).
int msm_satno(int sys, int prn);

// Which constellation a signal of the satellite tables belongs to, and which band and code texts it gets.
#pragma once

#include "signal_labels.h"

// The constellation of a satellite reported under GPS (1) or the combined talker (255), by its number;
// gnss::kNone when the number lies in no constellation's range.
int systemOfSatelliteNumber(int satellite);
// The constellation of a signal from the table entry of `system`: placed by number under 1 and 255, the
// code itself for the other six constellations, gnss::kNone for any other code.
int constellationOfSignal(int system, int satellite);
// Band (element 0) and code (element 1) of a signal key: the NMEA 4.11 signal id when `nmeaSignalIds`,
// else the 0-based MSM signal index. {"-", "-"} for constellation none and for a key outside the table.
SignalLabelRow signalLabelRow(int constellation, int signalKey, bool nmeaSignalIds);

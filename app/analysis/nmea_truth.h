// The NMEA truth track of a Dynamic analysis, read one byte at a time: RMC dates the epoch and tells whether
// the track is valid; GGA (while valid) gives the position and the time of day.
#pragma once

#include "analysis_records.h"

#include "lumo_nmea.h"

#include <cstdint>

// True when the byte completed a GGA sentence that updated the truth; false for null pointers.
bool readNmeaTruth(dv::nmea_truth_s* truth, LUMO_NMEA_StateMachine_T* state, uint8_t byte);

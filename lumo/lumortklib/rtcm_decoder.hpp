// The decoder's internals shared by its sources and tests.
#pragma once

#include "lumo_rtk_records.h"

#include <cstdint>

// The decoder behind LUMO_input_rtcm3: decodes the frame in rtcm->buff (rtcm->len bytes) with the results of
// LUMO_input_rtcm3.
int LUMO_decode_rtcm3(LUMO_RTCM_S* rtcm);

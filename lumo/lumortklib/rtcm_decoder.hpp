// The decoder's internals shared by its sources and tests.
#pragma once

#include "lumo_rtcm3_msm.h"
#include "lumo_rtk_records.h"

#include <cstdint>

// The decoder behind LUMO_input_rtcm3: decodes the frame in rtcm->buff (rtcm->len bytes) with the results of
// LUMO_input_rtcm3.
int LUMO_decode_rtcm3(LUMO_RTCM_S* rtcm);

// The satellite and cell tables of the MSMs that the RTCM 3 parsers do not read (RTCM 10403.3), in the row
// format of lumo_rtcm3.h: MSM1-3 carry only the rough range below a millisecond.
#define LUMO_MSM_LEGACY_SAT_FIELDS(X) LUMO_RTCM3_MSM_RNG_M(X)
#define LUMO_MSM5_SAT_FIELDS(X) LUMO_RTCM3_MSM7_SAT_FIELDS(X)
#define LUMO_MSM6_SAT_FIELDS(X) LUMO_RTCM3_MSM4_SAT_FIELDS(X)
#define LUMO_MSM1_CELL_FIELDS(X) LUMO_RTCM3_MSM_PSE(X)
#define LUMO_MSM2_CELL_FIELDS(X) LUMO_RTCM3_MSM_PHA(X) LUMO_RTCM3_MSM_LOCK(X) LUMO_RTCM3_MSM_HALF(X)
#define LUMO_MSM3_CELL_FIELDS(X) LUMO_RTCM3_MSM_PSE(X) LUMO_MSM2_CELL_FIELDS(X)
#define LUMO_MSM5_CELL_FIELDS(X) LUMO_RTCM3_MSM4_CELL_FIELDS(X) LUMO_RTCM3_MSM_RRF(X)
#define LUMO_MSM6_CELL_FIELDS(X)                                                                        \
  LUMO_RTCM3_MSM_PSE_EXT(X) LUMO_RTCM3_MSM_PHA_EXT(X) LUMO_RTCM3_MSM_LOCK_EXT(X) LUMO_RTCM3_MSM_HALF(X) \
  LUMO_RTCM3_MSM_CNR_EXT(X)

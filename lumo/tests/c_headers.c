/* Compiled as C11 by the build: the public headers must stay plain C. */
#include "lumo_nmea.h"
#include "lumo_prvl.h"
#include "lumo_pstm.h"
#include "lumo_rinex.h"
#include "lumo_ringbuffer.h"
#include "lumo_rtcm3_bridge.h"
#include "lumo_rtk.h"
#include "lumo_serial.h"
#include "lumo_serial_ports.h"
#include "lumo_vnchx7t.h"

LUMO_STATIC_ASSERT(sizeof(LUMO_PSTMDRCAL_O_T) == LUMO_PSTMDRCAL_O_SIZE, "same layout in C");
LUMO_STATIC_ASSERT(sizeof(LUMO_OBS_DATA_S) == 168 && offsetof(LUMO_RTCM_S, outtype) == 12,
                   "positioning records have the same layout in C");
LUMO_STATIC_ASSERT(offsetof(LUMO_VNC_MSG_Base, frame_length) == 1030 && offsetof(LUMO_VNC_StateMachine_T, state) == 1040,
                   "'V' 'N' records have the same layout in C");

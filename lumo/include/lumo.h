/* lumo: every public header of the library. */
#ifndef LUMO_H
#define LUMO_H

#include "lumo_base.h"
#include "lumo_e2e.h"
#include "lumo_field.h"
#include "lumo_list.h"
#include "lumo_nmea.h"
#include "lumo_prvl.h"
#include "lumo_pstm.h"
#include "lumo_rbx.h"
#include "lumo_rinex.h"
#include "lumo_ringbuffer.h"
#include "lumo_rtk.h"
#include "lumo_rtcm3.h"
#include "lumo_rtcm3_999.h"
#include "lumo_rtcm3_bridge.h"
#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtcm3_msm.h"
#include "lumo_rtcm3_station.h"
#include "lumo_sentence_record.h"
#include "lumo_serial.h"
#include "lumo_serial_ports.h"
#include "lumo_vnc.h"
#include "lumo_vnchx7t.h"

#endif

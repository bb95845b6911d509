// The messages that have a field tree, one list per family. Each list declares the fillers of PMSModel and
// drives the family's dispatch from a classified frame to its parser and filler.
#pragma once

#include "lumo_nmea.h"
#include "lumo_prvl.h"
#include "lumo_pstm.h"
#include "lumo_rtcm3_999.h"
#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtcm3_msm.h"
#include "lumo_rtcm3_station.h"

// Standard sentences: X(type); record LUMO_NMEA_<type>_T, parser LUMO_Parser_<type>.
#define PMS_NMEA_TREES(X) X(RMC) X(GGA) X(GNS) X(GSA) X(GSV) X(VTG) X(GLL) X(ZDA) X(GRS)

// PRVL sentences: X(name, record suffix); record LUMO_PRVL<name>_<suffix>_T, parser LUMO_Parser_PRVL<name>.
#define PMS_PRVL_TREES(X)                                                                                   \
  X(CFGANTENNA, SG) X(ANTENNASTATUS, O) X(CFGGEOFENCE, SG) X(GEOFENCESTATUS, O) X(CFGJAMMING, SG)           \
  X(JAMMINGSTATUS, O) X(CFGODO, SG) X(ODO, O) X(CFGCAN, SG) X(CFGMSGRATE, SG) X(CFGSVIN, SG) X(PVT, O)       \
  X(CFGNMEADP, SG) X(CFGRCVRMODE, SG) X(CFGUART, SG) X(CFGPPS, SG) X(CFGPROT, SG) X(CFGFIXRATE, SG)          \
  X(CFGSBAS, SG) X(CFGCNST, SG) X(GNSSTEMP, O) X(INS, O) X(EPE, O) X(DRCAL, O) X(DRPVA, O) X(VER, O)         \
  X(VERNO, Q) X(EGMR, O) X(UNIQID, Q) X(CFGRTCM, SG) X(CFGNMEATID, SG) X(SVINSTATUS, O) X(VEL, O)            \
  X(CFGRTK, SG) X(TXT, O) X(DOP, O) X(PL, O) X(SPOOFINGSTATUS, O) X(CFGRA, SG) X(CFGSIGNAL, SG)             \
  X(CFGSAT, SG) X(CFGRSID, SG) X(TAR, O) X(CFGBLD, SG) X(GSV, O) X(GSA, O) X(RMC, O) X(GGA, O)

// PSTM sentences: every one the library names (LUMO_PSTM_SENTENCE_LIST), record LUMO_PSTM<name>_O_T.

// RTCM 3 messages with a record of their own: X(number); record LUMO_RTCM3_MSG_<number>_T. The MSM4 and MSM7
// messages of every system share one record and filler each.
#define PMS_RTCM3_TREES(X) X(1005) X(1006) X(1013) X(1019) X(1020) X(1029) X(1042) X(1044) X(1046)

// Message 999 sub-types: X(name); sub-type LUMO_RTCM3_999_<name>, record LUMO_RTCM3_MSG_999_<name>_T.
#define PMS_RTCM999_TREES(X) \
  X(RSS) X(RCC) X(PVT) X(POSQM) X(IFB) X(EPVT) X(AUX) X(RFS) X(SIGQM2) X(STGSV) X(STGSA)

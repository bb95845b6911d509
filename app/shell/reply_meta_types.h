// The reply records the main window forwards to the configuration window, by pointer, under their own names,
// so that connections made by signature text and spies on the reply signals can name them.
#pragma once

#include <QMetaType>

#include "lumo_prvl.h"
#include "lumo_rtcm3_999.h"

#define DRAVO_REPLY_RECORDS(X)                                                                              \
  X(LUMO_PRVLVERNO_Q_T) X(LUMO_PRVLCFGUART_SG_T) X(LUMO_PRVLCFGPROT_SG_T) X(LUMO_PRVLCFGFIXRATE_SG_T)        \
  X(LUMO_PRVLCFGMSGRATE_SG_T) X(LUMO_PRVLCFGSBAS_SG_T) X(LUMO_PRVLCFGCNST_SG_T) X(LUMO_PRVLUNIQID_Q_T)       \
  X(LUMO_PRVLCFGPPS_SG_T) X(LUMO_PRVLCFGRTCM_SG_T) X(LUMO_PRVLCFGNMEADP_SG_T) X(LUMO_PRVLCFGNMEATID_SG_T)    \
  X(LUMO_PRVLCFGODO_SG_T) X(LUMO_PRVLCFGGEOFENCE_SG_T) X(LUMO_PRVLSVINSTATUS_O_T) X(LUMO_RTCM3_MSG_999_RCC_T)

#define DRAVO_DECLARE_REPLY_POINTER(Record) Q_DECLARE_METATYPE(Record*)
DRAVO_REPLY_RECORDS(DRAVO_DECLARE_REPLY_POINTER)
#undef DRAVO_DECLARE_REPLY_POINTER

void registerReplyMetaTypes();

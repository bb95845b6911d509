// The parsed sentence records the NMEA front end keeps, one per sentence type it parses, reused for every
// sentence of that type.
#pragma once

#include <QMetaType>

#include "lumo_nmea.h"
#include "lumo_prvl.h"
#include "lumo_pstm.h"

// The standard sentences folded into the epoch; ZDA and GRS are only classified.
#define DRAVO_NMEA_PARSED_LIST(X) X(RMC) X(GGA) X(GNS) X(GSA) X(GSV) X(VTG) X(GLL)

#define DRAVO_NMEA_RECORD_MEMBER(NAME) LUMO_NMEA_##NAME##_T NAME;
struct nmea_records_s {
  DRAVO_NMEA_PARSED_LIST(DRAVO_NMEA_RECORD_MEMBER)
};
#undef DRAVO_NMEA_RECORD_MEMBER

// The maker's sentences the front end parses (entry: name, record suffix); every other id is passed on as
// its classification record only.
#define DRAVO_PRVL_PARSED_LIST(X)                                                                                    \
  X(CFGANTENNA, SG)                                                                                                  \
  X(ANTENNASTATUS, O) X(CFGGEOFENCE, SG) X(GEOFENCESTATUS, O) X(JAMMINGSTATUS, O) X(CFGODO, SG) X(ODO, O)            \
      X(CFGMSGRATE, SG) X(CFGSVIN, SG) X(PVT, O) X(CFGNMEADP, SG) X(CFGRCVRMODE, SG) X(CFGUART, SG) X(CFGPPS, SG)    \
          X(CFGPROT, SG) X(CFGFIXRATE, SG) X(CFGSBAS, SG) X(CFGCNST, SG) X(INS, O) X(EPE, O) X(DRCAL, O) X(DRPVA, O) \
              X(VER, O) X(VERNO, Q) X(EGMR, O) X(UNIQID, Q) X(CFGRTCM, SG) X(CFGNMEATID, SG) X(SVINSTATUS, O)        \
                  X(VEL, O) X(CFGRTK, SG) X(TXT, O) X(DOP, O) X(PL, O) X(SPOOFINGSTATUS, O) X(CFGRA, SG)             \
                      X(CFGSIGNAL, SG) X(CFGSAT, SG) X(CFGRSID, SG) X(TAR, O) X(CFGBLD, SG) X(CFGATTBIAS, SG)        \
                          X(GSV, O) X(GSA, O) X(RMC, O) X(GGA, O)

#define DRAVO_PRVL_RECORD_MEMBER(NAME, SUFFIX) LUMO_PRVL##NAME##_##SUFFIX##_T NAME;
struct prvl_records_s {
  DRAVO_PRVL_PARSED_LIST(DRAVO_PRVL_RECORD_MEMBER)
};
#undef DRAVO_PRVL_RECORD_MEMBER

// All ten PSTM sentences are parsed; their records are named by the sentence word.
#define DRAVO_PSTM_RECORD_MEMBER(NAME) LUMO_PSTM##NAME##_O_T NAME;
struct pstm_records_s {
  LUMO_PSTM_SENTENCE_LIST(DRAVO_PSTM_RECORD_MEMBER)
};
#undef DRAVO_PSTM_RECORD_MEMBER

// Runs a library parser into `record` for the sentence held by its classification record `base`; returns
// the parsed record's head, which is how signals hand records over.
template <typename Record, typename Base>
Base* parseSentence(Record& record, int (*parser)(Record*, const Base*, const char*, uint16_t), const Base& base) {
  parser(&record, &base, base.text, base.len);
  return &record.base;
}

// Signals hand the records over by pointer to their head.
Q_DECLARE_METATYPE(LUMO_NMEA_Base_T*)
Q_DECLARE_METATYPE(LUMO_PRVL_Base_T*)
Q_DECLARE_METATYPE(LUMO_PSTM_Base_T*)

// NMEA front end: drives the library's sentence extractor byte by byte or a block at a time, parses standard,
// maker (PRVL) and dead-reckoning (PSTM) sentences, folds the standard position and satellite sentences into one
// epoch record per epoch and reports everything through signals.
#pragma once

#include "nmea_records.h"
#include "nmea_s.h"
#include "prvl_s.h"
#include "pstm_s.h"
#include "q_procotol_base.h"

class Q_NMEA : public Q_Procotol_Base {
  Q_OBJECT

 public:
  explicit Q_NMEA(QObject* parent = nullptr);
  ~Q_NMEA() override;

  // The epoch in progress. Written only on the thread that feeds the bytes; another thread may touch it only
  // while that thread waits in a blocking signal, or through a call run on that thread.
  nmea_s* nmeaRecord();

  // The epoch builder: folds one parsed RMC, GGA, GNS, GSA, GSV, VTG or GLL record (given by its head) into
  // the epoch, emitting `nmeaFrameGet` when the sentence closes an epoch and then `nmeaFrameChanged`.
  void updateEpoch(const LUMO_NMEA_Base_T* record);

 signals:
  // Parsed record of each standard sentence, or its classification record when its type is not parsed.
  void parserExtractChanged(LUMO_NMEA_Base_T* nmea);
  void parserPRVLExtractChanged(LUMO_PRVL_Base_T* prvl);
  void parserPSTMExtractChanged(LUMO_PSTM_Base_T* pstm);
  void prvlChanged(prvl_s& prvl);
  void pstmChanged(pstm_s& pstm);
  // First signal of every standard sentence: its text, NUL-terminated.
  void getInputNMEA(const char* nmea_g);
  // The finished epoch, before the sentence that closed it is folded in.
  void nmeaFrameGet(nmea_s& nmea);
  // A copy of the epoch in progress after each folded sentence.
  void nmeaFrameChanged(nmea_s nmea);

 public slots:
  void input(char raw_data) override;
  void reset() override;

 public:
  // Through the library's block extractor, up to and including the byte that completes a sentence.
  std::size_t inputBytes(const char* data, std::size_t size) override;

 private:
  // After the extractor's result for a byte: dispatches a completed sentence, and resets after it or a refusal.
  void afterExtract(int result);
  void dispatchStandard();
  void dispatchPrvl();
  void applyPrvlEffect(int id);
  // The maker's GSV/GSA for the second antenna carry a standard sentence; fold it into antenna 1's table.
  void foldEmbeddedSatellites(int id);
  void dispatchPstm();

  // Epoch builder steps.
  void boundaryStep(int type);
  void timeStep(int type, const LUMO_FIELD_DOUBLE_T& time);
  void foldRMC(const LUMO_NMEA_RMC_T& rmc);
  void foldGGA(const LUMO_NMEA_GGA_T& gga);
  void foldGNS(const LUMO_NMEA_GNS_T& gns);
  void foldVTG(const LUMO_NMEA_VTG_T& vtg);
  void foldGLL(const LUMO_NMEA_GLL_T& gll);

  LUMO_NMEA_StateMachine_T state{};
  LUMO_NMEA_Base_T nmeaBase{};
  nmea_records_s nmea{};
  nmea_s epoch;
  LUMO_PRVL_Base_T prvlBase{};
  prvl_records_s prvlRecords{};
  prvl_s prvl;
  LUMO_PSTM_Base_T pstmBase{};
  pstm_records_s pstmRecords{};
  pstm_s pstm;
};

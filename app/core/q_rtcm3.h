// Front end for RTCM 3: frames the stream (plain, or inside E2E Profile 4 frames while the current module is
// the one that wraps its output so), parses every frame into its lumo record and announces frames and records.
// Runs on the parser thread; the records a signal points to stay valid only until the next frame of their
// kind, so receivers on other threads connect with blocking queued connections.
#pragma once

#include <QMetaType>
#include <QVector>
#include <cstdint>

#include "dv_global.h"
#include "lumo_rtk_records.h"
#include "nmea_s.h"
#include "q_procotol_base.h"
#include "rtcm3_frame_reader.h"
#include "rtcm3_records.h"

class Q_RTCM3 : public Q_Procotol_Base {
  Q_OBJECT

 public:
  explicit Q_RTCM3(QObject* parent = nullptr);

  // Conversions for the main window's epoch; they touch only their arguments.
  // Time and date (through UTC), status, quality, DOPs, differential age and station, and with a fix the
  // position, separation and course from an EPVT message; nothing else of the epoch changes.
  static void epvtToNmea(nmea_s& epoch, const LUMO_RTCM3_MSG_999_EPVT_T* epvt);
  // The satellite table of decoded observations, in their order: one group per run of one system, each
  // satellite with the SNR of its signals.
  static QVector<sig_satinfo_s> obsToSatellites(const LUMO_OBS_DATA_S* obs, int count);

 signals:
  // Each complete RTCM 3 frame (plain, or the one an E2E frame carried).
  void getInputRTCM(const char* buff, uint16_t buffsize);
  // Each frame other than message 999, with its message's record (or the base record).
  void parserExtractChanged(LUMO_RTCM3_MSG_Base_T* rtcm3_base);
  // Each message-999 frame, with its sub-type's record (or the 999 base record).
  void parser999ExtractChanged(LUMO_RTCM3_MSG_999_Base_T* rtcm3_999_base);
  // Each complete E2E frame.
  void parserE2EExtractChanged(LUMO_E2E_StateMachine_T* e2e);

 public slots:
  void input(char raw_data) override;
  // Restarts RTCM 3 framing. A partial E2E frame is kept: its reader resets after every frame or error.
  void reset() override;

 private:
  void inputPlain(uint8_t byte);
  void inputE2E(uint8_t byte);
  void dispatch(const uint8_t* frame, uint16_t length);

  const dv_global* global;
  Rtcm3FrameReader reader;
  Rtcm3Records records;
  E2EFrameReader e2eReader;
};

Q_DECLARE_METATYPE(LUMO_RTCM3_MSG_Base_T*)
Q_DECLARE_METATYPE(LUMO_RTCM3_MSG_999_Base_T*)
Q_DECLARE_METATYPE(LUMO_E2E_StateMachine_T*)

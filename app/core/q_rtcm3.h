// Front end for RTCM 3: frames the stream (plain, or inside E2E Profile 4 frames while the current module is
// the one that wraps its output so), parses every frame into its lumo record and announces frames and records.
// Every parsed message but 999 also goes into a decoder state of its own; each complete observation epoch is
// solved by lumo's single-point engine and written as NMEA text (see RtcmToNmea).
// Runs on the parser thread; the records and the decoder state a signal points to stay valid only until the
// next frame of their kind, so receivers on other threads connect with blocking queued connections.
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
#include "rtcm_to_nmea.h"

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
  // Each decoder update with a positive result (1 observation epoch, 2 ephemeris, 5 station), with the
  // decoder state. Emitted before the message's parserExtractChanged reaches any other receiver.
  void update_rtcm(int ret, LUMO_RTCM_S* rtc);
  // Each text of the RTCM-to-NMEA output: an epoch's sentences and observations, or an ephemeris line.
  void frameGet(const char* nmea_frame);

 public slots:
  void input(char raw_data) override;
  // Restarts RTCM 3 framing, decoding and positioning. A partial E2E frame is kept: its reader resets after
  // every frame or error. Runs on the parser thread, as input does.
  void reset() override;

 public:
  // Plain RTCM 3 only; E2E frames are fed byte by byte.
  std::size_t inputQuiet(const char* data, std::size_t size) override;

 private:
  // The current module streams its RTCM 3 inside E2E Profile 4 frames.
  bool streamsE2E() const;
  void inputPlain(uint8_t byte);
  void inputE2E(uint8_t byte);
  void dispatch(const uint8_t* frame, uint16_t length);
  // The decoder update and its text, for each parsed message.
  void updateDecoder(LUMO_RTCM3_MSG_Base_T* message);

  const dv_global* global;
  Rtcm3FrameReader reader;
  Rtcm3Records records;
  E2EFrameReader e2eReader;
  RtcmToNmea positioning;
};

Q_DECLARE_METATYPE(LUMO_RTCM3_MSG_Base_T*)
Q_DECLARE_METATYPE(LUMO_RTCM3_MSG_999_Base_T*)
Q_DECLARE_METATYPE(LUMO_E2E_StateMachine_T*)
Q_DECLARE_METATYPE(LUMO_RTCM_S*)

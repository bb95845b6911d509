// The RTCM-to-NMEA conversion of the RTCM 3 front end, without Qt: parsed messages go into an RTCM decoder
// state, every complete observation epoch is solved by lumo's single-point engine, and the result becomes
// text: GGA and GSV sentences and a listing of the observations per epoch, one line per new ephemeris.
//
// The text lives in a fixed buffer of kTextSize bytes. Before each item (a header, a sentence writer, an
// observation line) the remaining room is checked against that item's worst case; when it does not fit, the
// text ends there, terminated.
#pragma once

#include <array>
#include <cstddef>

#include "lumo_rtcm3.h"
#include "lumo_rtk.h"

class RtcmToNmea {
 public:
  static constexpr std::size_t kTextSize = 51000;
  // Decoder results that produce text.
  static constexpr int kObservationEpoch = 1;
  static constexpr int kEphemeris = 2;

  RtcmToNmea();
  ~RtcmToNmea();
  RtcmToNmea(const RtcmToNmea&) = delete;
  RtcmToNmea& operator=(const RtcmToNmea&) = delete;

  // Starts decoding and positioning from scratch: the states are released and made again.
  void reset();

  // Copies a parsed message (other than message 999) into the decoder state: 1 an observation epoch is
  // complete, 2 a new ephemeris, 5 station data, 0 nothing decoded, negative when the message was rejected.
  int update(LUMO_RTCM3_MSG_Base_T* message);

  // Writes the text of the last update's result: the ephemeris line after 2; after 1, when the decoder holds
  // observations and the engine solves them, the solution's sentences and the observation listing. false
  // when the result gives no text.
  bool writeText(int result);

  const char* text() const { return text_.data(); }
  LUMO_RTCM_S* decoder() { return &decoder_; }
  const LUMO_RTK_S& engine() const { return rtk_; }

 private:
  void initialise();
  void release();
  void writeEphemeris();
  bool writeObservations();

  LUMO_RTCM_S decoder_{};
  LUMO_RTK_S rtk_{};
  LUMO_PRCOPT_S options_{};
  std::array<char, kTextSize> text_{};
};

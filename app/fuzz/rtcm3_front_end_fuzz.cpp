// Any byte stream through the RTCM 3 front end's framing and record parsing, both as plain RTCM 3 and as
// E2E frames, as the front end reads it for either module; every frame also becomes its packet row, its MSM
// lists are released as the main window releases them, and an EPVT message is folded into an epoch. Every
// other parsed message first goes through the decoder update, the single-point engine and the RTCM-to-NMEA
// text; lumo's clock reads the date of the encoded epochs in the corpus, so that their messages are dated as
// a receiver's of that day.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "packet_rows.h"
#include "q_rtcm3.h"
#include "rtcm3_frame_reader.h"
#include "rtcm3_records.h"
#include "rtcm_to_nmea.h"

namespace {

constexpr double kCorpusDate[6] = {2023, 1, 8, 12, 0, 0};  // UTC

// Set before the first input.
const struct CorpusClock {
  CorpusClock() { LUMO_timeset(LUMO_epoch2time(kCorpusDate)); }
} corpusClock;

void checkRow(const table_view_s& row) {
  if (static_cast<uint>(row.data.size()) != row.Size) std::abort();
  if (row.Size > 0 && static_cast<uint>(row.HEX.size()) != 3 * row.Size - 1) std::abort();
}

void parse(Rtcm3Records& records, RtcmToNmea& positioning, const uint8_t* frame, uint16_t length) {
  const QDateTime time;
  const Rtcm3Records::Parsed parsed = records.parse(frame, length);
  if (!parsed.message == !parsed.message999) std::abort();
  if (parsed.message != nullptr) {
    const int result = positioning.update(parsed.message);
    if (positioning.writeText(result) && std::strlen(positioning.text()) >= RtcmToNmea::kTextSize) std::abort();
    checkRow(makeRtcmRow(*parsed.message, time));
    Rtcm3Records::releaseMsmLists(parsed.message);
    return;
  }
  checkRow(makeRtcm999Row(*parsed.message999, time));
  if (parsed.message999->sub_type == LUMO_RTCM3_999_EPVT) {
    nmea_s epoch;
    Q_RTCM3::epvtToNmea(epoch, reinterpret_cast<const LUMO_RTCM3_MSG_999_EPVT_T*>(parsed.message999));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto records = std::make_unique<Rtcm3Records>();  // large
  auto positioning = std::make_unique<RtcmToNmea>();
  Rtcm3FrameReader plain;
  E2EFrameReader framed;
  for (size_t i = 0; i < size; ++i) {
    plain.input(data[i], [&](const uint8_t* frame, uint16_t length) {
      const uint32_t payload = (frame[1] & 0x03u) << 8 | frame[2];
      if (length != payload + LUMO_RTCM3_HEADER_SIZE + LUMO_RTCM3_CRC_SIZE) std::abort();
      parse(*records, *positioning, frame, length);
    });
    framed.input(
        data[i], [](LUMO_E2E_StateMachine_T* e2e) { checkRow(makeE2ERow(*e2e, QDateTime())); },
        [&](const uint8_t* frame, uint16_t length) { parse(*records, *positioning, frame, length); });
  }
  return 0;
}

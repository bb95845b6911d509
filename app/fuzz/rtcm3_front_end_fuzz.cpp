// Any byte stream through the RTCM 3 front end's framing and record parsing, both as plain RTCM 3 and as
// E2E frames, as the front end reads it for either module; every frame also becomes its packet row, its MSM
// lists are released as the main window releases them, and an EPVT message is folded into an epoch.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "packet_rows.h"
#include "q_rtcm3.h"
#include "rtcm3_frame_reader.h"
#include "rtcm3_records.h"

namespace {

void checkRow(const table_view_s& row) {
  if (static_cast<uint>(row.data.size()) != row.Size) std::abort();
  if (row.Size > 0 && static_cast<uint>(row.HEX.size()) != 3 * row.Size - 1) std::abort();
}

void parse(Rtcm3Records& records, const uint8_t* frame, uint16_t length) {
  const QDateTime time;
  const Rtcm3Records::Parsed parsed = records.parse(frame, length);
  if (!parsed.message == !parsed.message999) std::abort();
  if (parsed.message != nullptr) {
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
  Rtcm3FrameReader plain;
  E2EFrameReader framed;
  for (size_t i = 0; i < size; ++i) {
    plain.input(data[i], [&](const uint8_t* frame, uint16_t length) {
      const uint32_t payload = (frame[1] & 0x03u) << 8 | frame[2];
      if (length != payload + LUMO_RTCM3_HEADER_SIZE + LUMO_RTCM3_CRC_SIZE) std::abort();
      parse(*records, frame, length);
    });
    framed.input(
        data[i], [](LUMO_E2E_StateMachine_T* e2e) { checkRow(makeE2ERow(*e2e, QDateTime())); },
        [&](const uint8_t* frame, uint16_t length) { parse(*records, frame, length); });
  }
  return 0;
}

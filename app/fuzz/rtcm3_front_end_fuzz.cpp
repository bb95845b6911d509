// Any byte stream through the RTCM 3 front end's framing and record parsing, both as plain RTCM 3 and as
// E2E frames, as the front end reads it for either module; every parsed message also goes through the
// decoder update, the single-point engine and the RTCM-to-NMEA text. lumo's clock reads the date of the
// encoded epochs in the corpus, so that their messages are dated as a receiver's of that day.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "rtcm3_frame_reader.h"
#include "rtcm3_records.h"
#include "rtcm_to_nmea.h"

namespace {

constexpr double kCorpusDate[6] = {2023, 1, 8, 12, 0, 0};  // UTC

// Set before the first input.
const struct CorpusClock {
  CorpusClock() { LUMO_timeset(LUMO_epoch2time(kCorpusDate)); }
} corpusClock;

void parse(Rtcm3Records& records, RtcmToNmea& positioning, const uint8_t* frame, uint16_t length) {
  const Rtcm3Records::Parsed parsed = records.parse(frame, length);
  if (!parsed.message == !parsed.message999) std::abort();
  if (parsed.message == nullptr) return;
  const int result = positioning.update(parsed.message);
  if (positioning.writeText(result) && std::strlen(positioning.text()) >= RtcmToNmea::kTextSize) std::abort();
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
    framed.input(data[i], [](LUMO_E2E_StateMachine_T*) {},
                 [&](const uint8_t* frame, uint16_t length) { parse(*records, *positioning, frame, length); });
  }
  return 0;
}

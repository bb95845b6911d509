// Any byte stream through the RTCM 3 front end's framing and record parsing, both as plain RTCM 3 and as
// E2E frames, as the front end reads it for either module.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "rtcm3_frame_reader.h"
#include "rtcm3_records.h"

namespace {

void parse(Rtcm3Records& records, const uint8_t* frame, uint16_t length) {
  const Rtcm3Records::Parsed parsed = records.parse(frame, length);
  if (!parsed.message == !parsed.message999) std::abort();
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
    framed.input(data[i], [](LUMO_E2E_StateMachine_T*) {},
                 [&](const uint8_t* frame, uint16_t length) { parse(*records, frame, length); });
  }
  return 0;
}

#include "rtcm3_frame_reader.h"

#include <algorithm>

#include "quiet_bytes.h"

namespace {

constexpr uint16_t kRtcm3Overhead = LUMO_RTCM3_HEADER_SIZE + LUMO_RTCM3_CRC_SIZE;
constexpr uint16_t kLengthHighMask = 0x03;  // the top two bits of the 10-bit length in header byte 1

}  // namespace

void Rtcm3FrameReader::giveBack() {
  // The bound in the class comment keeps this within the stack; the limit only guards memory.
  const std::size_t count = std::min<std::size_t>(state.frame_length - 1u, replay.size() - pending);
  for (std::size_t i = 0; i < count; ++i) replay[pending++] = state.frame[state.frame_length - 1 - i];
}

std::size_t Rtcm3FrameReader::inputQuiet(const uint8_t* data, std::size_t size) {
  // Bytes given back by a failure are fed before `input` returns, so none wait here.
  if (state.state == LUMO_RTCM3_STATE_HUNTING) return bytesBefore(data, size, LUMO_RTCM3_PREAMBLE);
  if (state.complete || (state.state != LUMO_RTCM3_STATE_PAYLOAD && state.state != LUMO_RTCM3_STATE_CRC)) return 0;
  const std::size_t quiet = bytesBeforeLastByte(state.payload_length + kRtcm3Overhead, state.frame_length, size);
  for (std::size_t i = 0; i < quiet; ++i) LUMO_RTCM3_Extract(&state, data[i]);
  return quiet;
}

bool carriedRtcm3Frame(const LUMO_E2E_StateMachine_T& e2e, CarriedFrame& out) {
  if (e2e.flag_bits_4_5 != 0 || e2e.frame_length < LUMO_E2E_HEADER_SIZE + kRtcm3Overhead) return false;
  const uint8_t* frame = e2e.frame + LUMO_E2E_HEADER_SIZE;
  const uint16_t length = static_cast<uint16_t>(e2e.frame_length - LUMO_E2E_HEADER_SIZE);
  const uint16_t payload = static_cast<uint16_t>((frame[1] & kLengthHighMask) << 8 | frame[2]);
  if (payload + kRtcm3Overhead > length) return false;
  out.bytes = frame;
  out.length = length;
  return true;
}

// Message 999: the classified frame, the shared helpers of the sub-type parsers, and the PVT and RCC packagers.
#include "rtcm3_999_rule.hpp"

#include <cstddef>
#include <cstring>

static_assert(offsetof(LUMO_RTCM3_MSG_999_Base_T, sub_type) == offsetof(LUMO_RTCM3_MSG_Base_T, msg_num) &&
                  offsetof(LUMO_RTCM3_MSG_999_Base_T, frame) == offsetof(LUMO_RTCM3_MSG_Base_T, frame) &&
                  offsetof(LUMO_RTCM3_MSG_999_Base_T, frame_length) == offsetof(LUMO_RTCM3_MSG_Base_T, frame_length) &&
                  sizeof(LUMO_RTCM3_MSG_999_Base_T) == sizeof(LUMO_RTCM3_MSG_Base_T),
              "the 999 base has the layout of the RTCM 3 base");

namespace lumo::rtcm3_999 {
namespace {

using lumo::kFrameOverLength;
constexpr int kWordBits = 32;
constexpr int kRccHeadBits = 58;  // message number, sub-type and the six RCC fields
constexpr int kBitsPerByte = rtcm3::kBitsPerByte;

int bytes_for(int bits) { return (bits + kBitsPerByte - 1) / kBitsPerByte; }

}  // namespace

uint8_t list_satellites(uint64_t mask, uint8_t* out, int first_number) {
  uint8_t count = 0;
  for (int i = 0; i < LUMO_RTCM3_999_SATELLITES; ++i) {
    if ((mask >> (LUMO_RTCM3_999_SATELLITES - 1 - i)) & 1u) out[count++] = static_cast<uint8_t>(first_number + i);
  }
  return count;
}

uint8_t count_bits(uint64_t value, int bits) {
  const uint64_t low = bits >= 64 ? value : value & ((uint64_t{1} << bits) - 1);
  return static_cast<uint8_t>(__builtin_popcountll(low));
}

void FieldWriter::put(int bits, uint64_t value) {
  if (bits > kWordBits) {
    LUMO_Set_Bit_U(frame_, position_, bits - kWordBits, static_cast<uint32_t>(value >> kWordBits));
    position_ += bits - kWordBits;
    bits = kWordBits;
  }
  LUMO_Set_Bit_U(frame_, position_, bits, static_cast<uint32_t>(value));
  position_ += bits;
}

void write_header(uint8_t* frame, int payload_length, uint32_t sub_type) {
  FieldWriter writer(frame, 0);
  writer.put(8, LUMO_RTCM3_PREAMBLE);
  writer.put(rtcm3::kLengthBit - 8, 0);
  writer.put(rtcm3::kLengthBits, static_cast<uint64_t>(payload_length));
  writer.put(rtcm3::kMessageNumberBits, LUMO_RTCM3_999_MSG_NUM);
  writer.put(kSubTypeBits, sub_type);
}

void write_crc(uint8_t* frame, int payload_length) {
  const int covered = payload_length + LUMO_RTCM3_HEADER_SIZE;
  FieldWriter(frame, covered * kBitsPerByte).put(rtcm3::kCrcBits, LUMO_CRC24q(frame, covered));
}

}  // namespace lumo::rtcm3_999

using lumo::rtcm3_999::FieldWriter;

extern "C" {

LUMO_EXPORT int LUMO_Get_RTCM3_999_Base(LUMO_RTCM3_MSG_999_Base_T* base, const uint8_t* frame, uint16_t length) {
  if (!base || !frame) return lumo::fail(LUMO_ERROR_EPARM, lumo::rtcm3::kNullPointerText, __func__);
  if (length > LUMO_RTCM3_FRAME_CAPACITY) return lumo::fail(LUMO_ERROR_E2LEN, lumo::kFrameOverLength, __func__);
  // The frame may be the base's own copy; move it before clearing the rest.
  std::memmove(base->frame, frame, length);
  std::memset(base->frame + length, 0, sizeof(base->frame) - length);
  base->frame_length = length;
  base->sub_type = LUMO_Get_Bit_U(base->frame, lumo::rtcm3_999::kSubTypeBit, lumo::rtcm3_999::kSubTypeBits);
  return LUMO_OK;
}

LUMO_EXPORT int LUMO_Package_RTCM3_PVT(const LUMO_RTCM3_MSG_999_PVT_T* record, uint8_t* frame) {
  if (!record || !frame) return lumo::fail(LUMO_ERROR_EPARM, lumo::rtcm3::kNullPointerText, __func__);
  lumo::rtcm3_999::write_header(frame, LUMO_RTCM3_999_PVT_PAYLOAD, LUMO_RTCM3_999_PVT);
  FieldWriter writer(frame, lumo::rtcm3_999::kFirstFieldBit);
  LUMO_RTCM3_999_PVT_FIELDS(LUMO_RTCM3_999_WRITE_ROW)
  lumo::rtcm3_999::write_crc(frame, LUMO_RTCM3_999_PVT_PAYLOAD);
  return LUMO_OK;
}

LUMO_EXPORT int LUMO_Package_RTCM3_RCC(const LUMO_RTCM3_MSG_999_RCC_T* record, uint8_t* frame) {
  using namespace lumo::rtcm3_999;
  if (!record || !frame) return lumo::fail(LUMO_ERROR_EPARM, lumo::rtcm3::kNullPointerText, __func__);
  // The mask says which words the frame carries, as the parser reads them.
  const int words = count_bits(record->cfg_page_msk.value, LUMO_RTCM3_999_RCC_WORDS);
  const int payload_length = bytes_for(kRccHeadBits + kWordBits * words);
  write_header(frame, payload_length, LUMO_RTCM3_999_RCC);
  FieldWriter writer(frame, kFirstFieldBit);
  LUMO_RTCM3_999_RCC_FIELDS(LUMO_RTCM3_999_WRITE_ROW)
  for (int index = 0; index < words; ++index) {
    LUMO_RTCM3_999_RCC_WORD(LUMO_RTCM3_999_WRITE_ELEMENT)
  }
  write_crc(frame, payload_length);
  return LUMO_OK;
}

}  // extern "C"

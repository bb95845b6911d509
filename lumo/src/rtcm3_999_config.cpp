// Message 999 configuration, response, version and auxiliary sub-types: RCC, RESP, FWVER and AUX.
#include "rtcm3_999_rule.hpp"

namespace {

using lumo::rtcm3::FieldReader;
using lumo::rtcm3::kLengthBit;
using lumo::rtcm3::kLengthBits;

constexpr int kCharBits = 8;
constexpr int kAuxHeadBits = 28;  // message number, sub-type and type_id
constexpr int kAuxWordBits = 32;

// AUX visits every whole word after its head within the header's payload length, whatever the caller's length.
int aux_word_count(const uint8_t* frame, uint16_t length) {
  if (length < LUMO_RTCM3_HEADER_SIZE) return 0;
  const int payload_bits = static_cast<int>(LUMO_Get_Bit_U(frame, kLengthBit, kLengthBits)) * lumo::rtcm3::kBitsPerByte;
  return payload_bits < kAuxHeadBits ? 0 : (payload_bits - kAuxHeadBits) / kAuxWordBits;
}

}  // namespace

static_assert((LUMO_RTCM3_MAX_PAYLOAD * 8 - kAuxHeadBits) / kAuxWordBits < LUMO_RTCM3_999_AUX_WORDS,
              "the longest AUX frame fits the record");

extern "C" {

LUMO_RTCM3_999_PARSER(RCC) {
  return lumo::rtcm3_999::parse(record, base, frame, length, __func__, [](auto* record, FieldReader& reader) {
    LUMO_RTCM3_999_RCC_FIELDS(LUMO_RTCM3_READ_ROW)
    record->word_num = lumo::rtcm3_999::count_bits(record->cfg_page_msk.value, LUMO_RTCM3_999_RCC_WORDS);
    for (int index = 0; index < record->word_num; ++index) {
      LUMO_RTCM3_999_RCC_WORD(LUMO_RTCM3_999_READ_ELEMENT)
    }
    return LUMO_OK;
  });
}

LUMO_RTCM3_999_TABLE_PARSER(RESP)

LUMO_RTCM3_999_PARSER(FWVER) {
  return lumo::rtcm3_999::parse(record, base, frame, length, __func__, [](auto* record, FieldReader& reader) {
    // Length and characters only as far as they end before the CRC; the rest of the text stays zero.
    uint64_t bits = 0;
    if (!reader.read_bits(kCharBits, bits)) return LUMO_OK;
    record->ver_len = static_cast<uint8_t>(bits);
    for (int i = 0; i < record->ver_len && reader.read_bits(kCharBits, bits); ++i) {
      record->ver_str[i] = static_cast<char>(static_cast<int8_t>(bits));
    }
    return LUMO_OK;
  });
}

LUMO_RTCM3_999_PARSER(AUX) {
  return lumo::rtcm3_999::parse(record, base, frame, length, __func__, [&](auto* record, FieldReader& reader) {
    LUMO_RTCM3_999_AUX_FIELDS(LUMO_RTCM3_READ_ROW)
    const int words = aux_word_count(frame, length);
    for (int index = 0; index < words; ++index) {
      LUMO_RTCM3_999_AUX_WORD(LUMO_RTCM3_999_READ_ELEMENT)
    }
    record->data_num = static_cast<uint8_t>(words);
    return LUMO_OK;
  });
}

}  // extern "C"

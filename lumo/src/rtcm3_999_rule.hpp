// What every message-999 parser and packager shares: the start of the sub-type's fields, the NULL-check and
// record set-up around a parse, the satellite lists of 40-bit masks, and the writer behind the packagers.
#pragma once

#include "lumo_rtcm3_999.h"
#include "rtcm3_field_reader.hpp"

#include <cmath>
#include <cstdint>
#include <type_traits>

// Table rule of lumo_rtcm3_999.h: keep the value type, store another type code.
#ifndef LUMO_RTCM3_RULE_STORED_AS
#define LUMO_RTCM3_RULE_STORED_AS(code) .stored_as(code)
#endif

// Reads a one-row table into element `index` of its array member.
#define LUMO_RTCM3_999_READ_ELEMENT(type, name, bits, kind, scale, rule) \
  reader.read(record->name[index], LUMO_RTCM3_FORMAT(bits, kind, scale, rule));

// The head of a parser as declared in lumo_rtcm3_999.h; the body sees record, base, frame and length.
#define LUMO_RTCM3_999_PARSER(NAME)                                                                         \
  LUMO_EXPORT int LUMO_Parser_RTCM3_##NAME(LUMO_RTCM3_MSG_999_##NAME##_T* record,                          \
                                          const LUMO_RTCM3_MSG_999_Base_T* base, const uint8_t* frame,    \
                                          uint16_t length)

// Defines the parser of a sub-type whose layout is just its table.
#define LUMO_RTCM3_999_TABLE_PARSER(NAME)                                                                \
  LUMO_RTCM3_999_PARSER(NAME) {                                                                          \
    return lumo::rtcm3_999::parse(record, base, frame, length, __func__,                                 \
                                  [](auto* record, lumo::rtcm3::FieldReader& reader) {                   \
                                    LUMO_RTCM3_999_##NAME##_FIELDS(LUMO_RTCM3_READ_ROW)                  \
                                    return LUMO_OK;                                                      \
                                  });                                                                    \
  }

namespace lumo::rtcm3_999 {

constexpr int kSubTypeBit = rtcm3::kFirstFieldBit;  // 36
constexpr int kSubTypeBits = 8;
constexpr int kFirstFieldBit = kSubTypeBit + kSubTypeBits;  // 44

// The RTCM 3 parse frame (NULL checks, clearing, base copy) with the reader at the sub-type's first field.
template <typename Record, typename Fill>
int parse(Record* record, const LUMO_RTCM3_MSG_999_Base_T* base, const uint8_t* frame, uint16_t length,
          const char* name, Fill fill) {
  return rtcm3::parse(name, rtcm3::kNullPointerText, record, base, frame, length, fill, kFirstFieldBit);
}

// Stores the satellite numbers of the set bits of a 40-bit mask, first (most significant) bit first, as
// first_number, first_number + 1, ...; returns how many.
uint8_t list_satellites(uint64_t mask, uint8_t* out, int first_number);

// Number of set bits among the low `bits` bits.
uint8_t count_bits(uint64_t value, int bits);

// Writes fields MSB first from a frame position on, as the exact inverse of the field rule.
class FieldWriter {
 public:
  FieldWriter(uint8_t* frame, int position) : frame_(frame), position_(position) {}

  int position() const { return position_; }

  // The raw integer whose value (raw x scale) the field holds, rounded to the nearest step.
  template <typename Field>
  void write(const Field& field, const rtcm3::FieldFormat& format) {
    using Value = std::remove_reference_t<decltype(field.value)>;
    if constexpr (std::is_integral_v<Value>) {
      if (format.scale == 1.0) return put(format.bits, static_cast<uint64_t>(field.value));
    }
    put(format.bits, static_cast<uint64_t>(std::llround(static_cast<double>(field.value) / format.scale)));
  }

  // The low `bits` bits of value (1-64), two's complement for negative numbers.
  void put(int bits, uint64_t value);

 private:
  uint8_t* frame_;
  int position_;
};

// Header (preamble, length L, number 999, sub-type) and the CRC-24Q after L payload bytes.
void write_header(uint8_t* frame, int payload_length, uint32_t sub_type);
void write_crc(uint8_t* frame, int payload_length);

}  // namespace lumo::rtcm3_999

#define LUMO_RTCM3_999_WRITE_ROW(type, name, bits, kind, scale, rule) \
  writer.write(record->name, LUMO_RTCM3_FORMAT(bits, kind, scale, rule));
#define LUMO_RTCM3_999_WRITE_ELEMENT(type, name, bits, kind, scale, rule) \
  writer.write(record->name[index], LUMO_RTCM3_FORMAT(bits, kind, scale, rule));

// The one rule every RTCM 3 (and message 999) parser reads its fields by.
//
// A field of width w at bit position p is read only when it ends before the CRC (p + w + 24 <= 8 x frame length);
// otherwise it is absent and the position does not move, so the next, perhaps narrower, field is tried at the
// same place. A read field stores present, type code, width and raw bits, and value = raw x scale converted to
// the field's own type (integers truncated toward zero; scale 1 keeps the raw integer, so u64 keeps its range).
// A raw value that means "no data" clears present again after reading; value, raw and width stay.
#pragma once

#include "bits.hpp"
#include "byte_vectors.hpp"
#include "debug.hpp"
#include "lumo_rtcm3.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace lumo::rtcm3 {

constexpr int kBitsPerByte = 8;
constexpr int kCrcBits = LUMO_RTCM3_CRC_SIZE * kBitsPerByte;
constexpr int kLengthBit = 14;  // the frame's length field, after the preamble and 6 reserved bits
constexpr int kLengthBits = 10;
constexpr int kMessageNumberBit = LUMO_RTCM3_HEADER_SIZE * kBitsPerByte;
constexpr int kMessageNumberBits = 12;
constexpr int kFirstFieldBit = kMessageNumberBit + kMessageNumberBits;  // 36

// Debug texts of a NULL argument (the blank counts differ between message families and are kept as they are).
constexpr const char* kNullPointerText = "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n";
constexpr const char* kNullPointerTextMsm = "%s returning LUMO_ERROR_EPARM:  pointer NULL.\n";

// How one field is read. Built with field(bits, kind, scale) and refined by the chained rules.
struct FieldFormat {
  int bits = 0;
  int kind = LUMO_BITS_UNSIGNED;
  double scale = 1.0;
  bool has_invalid = false;
  int64_t invalid = 0;  // raw value meaning "no data"
  bool peek = false;    // read without advancing
  int type = -1;        // type code to store; -1: the code of the value's own type

  constexpr FieldFormat absent_if(int64_t raw) const {
    FieldFormat s = *this;
    s.has_invalid = true;
    s.invalid = raw;
    return s;
  }
  constexpr FieldFormat without_advance() const {
    FieldFormat s = *this;
    s.peek = true;
    return s;
  }
  constexpr FieldFormat stored_as(int type_code) const {
    FieldFormat s = *this;
    s.type = type_code;
    return s;
  }
};

constexpr FieldFormat field(int bits, int kind = LUMO_BITS_UNSIGNED, double scale = 1.0) {
  FieldFormat s;
  s.bits = bits;
  s.kind = kind;
  s.scale = scale;
  return s;
}

// The LUMO_TYPE_* code of a value type.
template <typename V>
constexpr int type_code_of() {
  if constexpr (std::is_same_v<V, char>) return LUMO_TYPE_CHAR;
  else if constexpr (std::is_same_v<V, uint8_t>) return LUMO_TYPE_U8;
  else if constexpr (std::is_same_v<V, int8_t>) return LUMO_TYPE_I8;
  else if constexpr (std::is_same_v<V, uint16_t>) return LUMO_TYPE_U16;
  else if constexpr (std::is_same_v<V, int16_t>) return LUMO_TYPE_I16;
  else if constexpr (std::is_same_v<V, uint32_t>) return LUMO_TYPE_U32;
  else if constexpr (std::is_same_v<V, int32_t>) return LUMO_TYPE_I32;
  else if constexpr (std::is_same_v<V, uint64_t>) return LUMO_TYPE_U64;
  else if constexpr (std::is_same_v<V, float>) return LUMO_TYPE_FLOAT;
  else {
    static_assert(std::is_same_v<V, double>, "no type code for this value type");
    return LUMO_TYPE_DOUBLE;
  }
}

// raw x scale in the value type V; integers are truncated toward zero and wrap like the C conversions do.
template <typename V>
V scaled_value(int64_t raw, double product, double scale) {
  if constexpr (std::is_floating_point_v<V>) {
    return static_cast<V>(product);
  } else {
    if (scale == 1.0) return static_cast<V>(static_cast<uint64_t>(raw));
    constexpr double kInt64Limit = 9223372036854775808.0;  // 2^63
    const double whole = std::trunc(product);
    if (!(whole > -kInt64Limit && whole < kInt64Limit)) return V{0};
    return static_cast<V>(static_cast<uint64_t>(static_cast<int64_t>(whole)));
  }
}

// The bytes of v placed at byte offset `at` of the little-endian word `word`, or 0 when they lie in another.
template <typename V>
[[gnu::always_inline]] inline uint64_t bytes_in_word(size_t word, size_t at, V v) {
  constexpr size_t kWordBytes = sizeof(uint64_t);
  static_assert(sizeof(V) <= kWordBytes, "a member within one word");
  if (at / kWordBytes != word) return 0;
  uint64_t bytes = 0;
  std::memcpy(&bytes, &v, sizeof(V));
  return bytes << (kBitsPerByte * (at % kWordBytes));
}

// Word `word` of a field record holding these members, its padding zero.
template <typename Field, typename Value>
[[gnu::always_inline]] inline uint64_t field_word(size_t word, bool present, Value value, int32_t type, int64_t raw,
                                                  uint8_t bits) {
  return bytes_in_word(word, offsetof(Field, present), static_cast<uint8_t>(present)) |
         bytes_in_word(word, offsetof(Field, value), value) | bytes_in_word(word, offsetof(Field, type), type) |
         bytes_in_word(word, offsetof(Field, raw), raw) | bytes_in_word(word, offsetof(Field, bits), bits);
}

// Writes a whole field record, its padding zero, one word at a time from words built in registers: fewer stores
// than one per member, and every byte written, so a record read this way needs no zeroing before.
template <typename Field, typename Value, size_t... Word>
[[gnu::always_inline]] inline void write_field_words(Field& f, bool present, Value value, int32_t type, int64_t raw,
                                                     uint8_t bits, std::index_sequence<Word...>) {
  constexpr size_t kWordBytes = sizeof(uint64_t);
  static_assert(sizeof(Field) == sizeof...(Word) * kWordBytes, "a field record is whole words");
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words laid out little-endian");
  const uint64_t words[] = {field_word<Field>(Word, present, value, type, raw, bits)...};
  auto* out = reinterpret_cast<unsigned char*>(&f);
  (std::memcpy(out + Word * kWordBytes, &words[Word], kWordBytes), ...);
}

template <typename Field, typename Value>
[[gnu::always_inline]] inline void write_field(Field& f, bool present, Value value, int32_t type, int64_t raw,
                                               uint8_t bits) {
  write_field_words(f, present, value, type, raw, bits, std::make_index_sequence<sizeof(Field) / sizeof(uint64_t)>{});
}

// Walks the fields of one frame. frame_length is the whole frame (preamble to CRC) as the caller counts it.
class FieldReader {
 public:
  FieldReader(const uint8_t* frame, uint16_t frame_length, int position = kFirstFieldBit)
      : frame_(frame),
        frame_length_(frame_length),
        end_bit_(static_cast<long>(frame_length) * kBitsPerByte - kCrcBits),
        position_(position) {}

  int position() const { return position_; }

  // True when a field of this width would end before the CRC.
  bool fits(int bits) const { return static_cast<long>(position_) + bits <= end_bit_; }

  // Reads one field by the rule; returns its present flag.
  template <typename Field>
  bool read(Field& f, const FieldFormat& format) {
    if (!fits(format.bits)) {
      f.present = 0;
      return false;
    }
    return store(f, format, raw_at(format.bits, format.kind));
  }

  // Reads one field of every item in turn: field_of(item) is the item's field record, written whole (a field
  // the frame is too short for all zero), so the items need no zeroing before. The walk runs on a copy of
  // the reader, which the compiler keeps in registers: the records' byte-wide stores may alias the reader itself,
  // so reading through `this` would load and store the position around every field. When the whole column ends
  // before the CRC and its last field still has 8 bytes of frame to load from, no field needs the checks.
  template <typename ItemRange, typename FieldOf>
  [[gnu::always_inline]] void read_column(const ItemRange& items, FieldOf field_of, const FieldFormat& format) {
    // Built from the members rather than copied whole: a whole copy moves in wide stores that the next column's
    // loads cannot take forwarded, and each would wait for the store to complete.
    FieldReader local(frame_, static_cast<uint16_t>(frame_length_), position_);
    const long count = items.end() - items.begin();
    const long last_field = local.position_ + (count - 1) * format.bits;
    const bool checked_once = count > 0 && format.bits >= 1 && format.bits <= lumo::bits::kMaxLoadedBits &&
                              local.position_ >= 0 && last_field + format.bits <= local.end_bit_ &&
                              (last_field >> 3) + lumo::bits::kLoadBytes <= local.frame_length_;
    if (checked_once) {
      for (auto* item : items) {
        local.store(field_of(item), format,
                    lumo::bits::read_raw_loaded(format.bits, format.kind, local.frame_, local.position_));
      }
    } else {
      for (auto* item : items) {
        auto& f = field_of(item);
        if (local.fits(format.bits)) {
          local.store(f, format, local.raw_at(format.bits, format.kind));
        } else {
          write_field(f, false, decltype(f.value){}, 0, 0, 0);  // absent: all zero, as in a zeroed record
        }
      }
    }
    position_ = local.position_;
  }

  // Reads up to 64 bits unsigned (masks) under the same fit rule: false, and no advance, when they do not fit.
  bool read_bits(int bits, uint64_t& out) {
    if (bits < 1 || bits > 64 || !fits(bits)) return false;
    out = static_cast<uint64_t>(raw_at(bits, LUMO_BITS_UNSIGNED));
    position_ += bits;
    return true;
  }

 private:
  // Stores a field read as `raw` at the current position and moves past it; returns its present flag.
  template <typename Field>
  [[gnu::always_inline]] bool store(Field& f, const FieldFormat& format, int64_t raw) {
    using Value = std::remove_reference_t<decltype(f.value)>;
    const int type = format.type >= 0 ? format.type : type_code_of<Value>();
    const double product = lumo::bits::scaled(raw, format.scale, type);
    const bool present = !(format.has_invalid && raw == format.invalid);
    write_field(f, present, scaled_value<Value>(raw, product, format.scale), type, raw,
                static_cast<uint8_t>(format.bits));
    if (!format.peek) position_ += format.bits;
    return present;
  }

  // The field at the current position; most are taken with one load, the last few bytes of the frame byte by byte.
  [[gnu::always_inline]] int64_t raw_at(int bits, int kind) const {
    const bool loadable = bits >= 1 && bits <= lumo::bits::kMaxLoadedBits && position_ >= 0 &&
                          (position_ >> 3) + lumo::bits::kLoadBytes <= frame_length_;
    return loadable ? lumo::bits::read_raw_loaded(bits, kind, frame_, position_)
                    : lumo::bits::read_raw(bits, kind, frame_, position_);
  }

  const uint8_t* frame_;
  int frame_length_;
  long end_bit_;  // first CRC bit
  int position_;
};

// Zeroes a record and copies the base into its head. The base may be the record's own (a re-parse of a
// record from its own copy), so it is moved before the rest is cleared.
template <typename Record, typename Base>
void start_record(Record* record, const Base* base) {
  static_assert(std::is_standard_layout_v<Record> && offsetof(Record, base) == 0, "the base heads the record");
  static_assert(std::is_same_v<decltype(record->base), Base>, "record of another base type");
  std::memmove(&record->base, base, sizeof(Base));
  lumo::zero_block<sizeof(Record) - sizeof(Base)>(reinterpret_cast<unsigned char*>(record) + sizeof(Base));
}

// The frame of every parser: rejects a NULL record, base or frame (reporting null_text under name), zeroes the
// record behind a copy of the base, and lets read_fields(record, reader) fill it and give the result.
template <typename Record, typename Base, typename ReadFields>
int parse(const char* name, const char* null_text, Record* record, const Base* base, const uint8_t* frame,
          uint16_t length, ReadFields read_fields, int first_bit = kFirstFieldBit) {
  if (!record || !base || !frame) return lumo::fail(LUMO_ERROR_EPARM, null_text, name);
  start_record(record, base);
  FieldReader reader(frame, length, first_bit);
  return read_fields(record, reader);
}

}  // namespace lumo::rtcm3

// Table-row glue for the X-macro layouts of lumo_rtcm3.h: LUMO_RTCM3_FORMAT turns a row's columns into a
// FieldFormat, LUMO_RTCM3_READ_ROW reads the row into record->name with `reader` (both names must be in scope).
#define LUMO_RTCM3_KIND_U LUMO_BITS_UNSIGNED
#define LUMO_RTCM3_KIND_S LUMO_BITS_TWOS_COMPLEMENT
#define LUMO_RTCM3_KIND_SM LUMO_BITS_SIGN_MAGNITUDE
#define LUMO_RTCM3_RULE_ALWAYS
#define LUMO_RTCM3_RULE_ABSENT_IF(raw) .absent_if(raw)
#define LUMO_RTCM3_RULE_PEEK .without_advance()
#define LUMO_RTCM3_FORMAT(bits, kind, scale, rule) \
  (lumo::rtcm3::field(bits, LUMO_RTCM3_KIND_##kind, scale) LUMO_RTCM3_RULE_##rule)
#define LUMO_RTCM3_READ_ROW(type, name, bits, kind, scale, rule) \
  reader.read(record->name, LUMO_RTCM3_FORMAT(bits, kind, scale, rule));

// Defines the exported parser LUMO_Parser_RTCM3_<n> of a message whose layout is just its table.
#define LUMO_RTCM3_TABLE_PARSER(n)                                                                            \
  LUMO_RTCM3_PARSER(n) {                                                                                      \
    return lumo::rtcm3::parse("LUMO_Parser_RTCM3_" #n, lumo::rtcm3::kNullPointerText, record, base, frame,    \
                              length, [](LUMO_RTCM3_MSG_##n##_T* record, lumo::rtcm3::FieldReader& reader) { \
                                LUMO_RTCM3_##n##_FIELDS(LUMO_RTCM3_READ_ROW)                                  \
                                return LUMO_OK;                                                               \
                              });                                                                             \
  }

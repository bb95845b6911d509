// Table-driven filling of a sentence record: one slot per field record (or array of field records, or text
// member) of the record, in sentence order, each naming where the member lies and how its text is read.
//
//   constexpr lumo::FieldSlot kSlots[] = {LUMO_FIELD_SLOT(Record, time), LUMO_HEX_FIELD_SLOT(Record, signalId)};
//   lumo::fill_fields(record, kSlots, fields, 1);
#pragma once

#include "debug.hpp"
#include "sentence_fields.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace lumo {

enum class FieldKind : uint8_t {
  kChar, kU8, kI8, kU16, kI16, kU32, kI32, kU64, kDouble, kHexU8, kHexU16, kHexU32,
  kText  // a zero-terminated character array, not a field record
};

struct FieldSlot {
  size_t offset;  // of the member in the record
  FieldKind kind;
  size_t count;  // consecutive field records (an array member), each taking one sentence field; for kText the
                 // capacity of the character array, which takes one sentence field cut to fit
};

template <typename Field>
struct FieldKindOf;
template <>
struct FieldKindOf<LUMO_FIELD_CHAR_T> {
  static constexpr FieldKind value = FieldKind::kChar;
};
template <>
struct FieldKindOf<LUMO_FIELD_U8_T> {
  static constexpr FieldKind value = FieldKind::kU8;
};
template <>
struct FieldKindOf<LUMO_FIELD_I8_T> {
  static constexpr FieldKind value = FieldKind::kI8;
};
template <>
struct FieldKindOf<LUMO_FIELD_U16_T> {
  static constexpr FieldKind value = FieldKind::kU16;
};
template <>
struct FieldKindOf<LUMO_FIELD_I16_T> {
  static constexpr FieldKind value = FieldKind::kI16;
};
template <>
struct FieldKindOf<LUMO_FIELD_U32_T> {
  static constexpr FieldKind value = FieldKind::kU32;
};
template <>
struct FieldKindOf<LUMO_FIELD_I32_T> {
  static constexpr FieldKind value = FieldKind::kI32;
};
template <>
struct FieldKindOf<LUMO_FIELD_U64_T> {
  static constexpr FieldKind value = FieldKind::kU64;
};
template <>
struct FieldKindOf<LUMO_FIELD_DOUBLE_T> {
  static constexpr FieldKind value = FieldKind::kDouble;
};

// The slot of a member that is a field record or an array of them.
template <typename Member>
constexpr FieldSlot make_slot(size_t offset) {
  using Field = std::remove_all_extents_t<Member>;
  return FieldSlot{offset, FieldKindOf<Field>::value, sizeof(Member) / sizeof(Field)};
}

// The same member read as hexadecimal text; only unsigned 8/16/32-bit fields have a hexadecimal form.
template <typename Member>
constexpr FieldSlot make_hex_slot(size_t offset) {
  using Field = std::remove_all_extents_t<Member>;
  static_assert(std::is_same_v<Field, LUMO_FIELD_U8_T> || std::is_same_v<Field, LUMO_FIELD_U16_T> ||
                    std::is_same_v<Field, LUMO_FIELD_U32_T>,
                "hexadecimal fields are unsigned 8, 16 or 32 bits");
  constexpr FieldKind kind = std::is_same_v<Field, LUMO_FIELD_U8_T>    ? FieldKind::kHexU8
                             : std::is_same_v<Field, LUMO_FIELD_U16_T> ? FieldKind::kHexU16
                                                                       : FieldKind::kHexU32;
  return FieldSlot{offset, kind, sizeof(Member) / sizeof(Field)};
}

// A character array member holding a field's text, NUL-terminated and cut to the array.
template <typename Member>
constexpr FieldSlot make_text_slot(size_t offset) {
  static_assert(std::is_same_v<std::remove_extent_t<Member>, char> && std::extent_v<Member> > 0,
                "text members are character arrays");
  return FieldSlot{offset, FieldKind::kText, sizeof(Member)};
}

#define LUMO_FIELD_SLOT(Record, member) ::lumo::make_slot<decltype(Record::member)>(offsetof(Record, member))
#define LUMO_HEX_FIELD_SLOT(Record, member) ::lumo::make_hex_slot<decltype(Record::member)>(offsetof(Record, member))
#define LUMO_TEXT_FIELD_SLOT(Record, member) ::lumo::make_text_slot<decltype(Record::member)>(offsetof(Record, member))

// Fills the slots in order from fields[first], fields[first + 1], ...; missing fields stay absent.
// Returns the index of the first sentence field after the last slot.
size_t fill_fields(void* record, const FieldSlot* slots, size_t slot_count, const SentenceFields& fields, size_t first);

template <size_t N>
size_t fill_fields(void* record, const FieldSlot (&slots)[N], const SentenceFields& fields, size_t first) {
  return fill_fields(record, slots, N, fields, first);
}

inline constexpr const char* kNullPointer = "%s returning LUMO_ERROR_EPARM:   pointer NULL.\n";

// The frame of every sentence parser: NULL checks, the base copied into the record's head (base may be that
// head), the rest of the record zeroed, then `fill_record` (record, split sentence).
template <typename Record, typename Base, typename Fill>
int parse_record(Record* record, const Base* base, const char* text, uint16_t len, const char* export_name,
                 Fill fill_record) {
  static_assert(offsetof(Record, base) == 0, "the base leads every record");
  if (!record || !base || !text) return fail(LUMO_ERROR_EPARM, kNullPointer, export_name);
  std::memmove(&record->base, base, sizeof(*base));
  std::memset(reinterpret_cast<unsigned char*>(record) + sizeof(*base), 0, sizeof(Record) - sizeof(*base));
  const SentenceFields fields(text, len);
  fill_record(*record, fields);
  return LUMO_OK;
}

}  // namespace lumo

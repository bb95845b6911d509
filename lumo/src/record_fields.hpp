// The one field scanner behind the text-sentence record parsers (NMEA, PRVL, PSTM).
//
// A record's field list (a list macro of the public header) expands with LUMO_DESCRIBE_MEMBER into a table
// of {kind, offset, size}; fill_fields walks consecutive sentence fields through that table, read while
// parsing or, for the frequent sentences, known when compiling. Parsers are then a choice of table and
// starting field, and cannot drift from their records.
#pragma once

#include "debug.hpp"
#include "sentence_fields.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace lumo {

enum class FieldKind : uint8_t { kChar, kU8, kI8, kU16, kI16, kU32, kI32, kU64, kDouble, kHexU8, kText };

struct FieldDesc {
  FieldKind kind;
  uint32_t offset;  // of the member in its record
  uint32_t size;    // of the member: a text's capacity, or the bytes of one or more field records
};

// The member kinds of lumo_sentence_record.h as the scanner reads them; arrays differ only in size.
namespace member_kind {
inline constexpr FieldKind CHAR = FieldKind::kChar;
inline constexpr FieldKind U8 = FieldKind::kU8;
inline constexpr FieldKind I8 = FieldKind::kI8;
inline constexpr FieldKind U16 = FieldKind::kU16;
inline constexpr FieldKind I16 = FieldKind::kI16;
inline constexpr FieldKind U32 = FieldKind::kU32;
inline constexpr FieldKind I32 = FieldKind::kI32;
inline constexpr FieldKind U64 = FieldKind::kU64;
inline constexpr FieldKind DOUBLE = FieldKind::kDouble;
inline constexpr FieldKind HEX_U8 = FieldKind::kHexU8;
inline constexpr FieldKind TEXT = FieldKind::kText;
inline constexpr FieldKind TEXT32 = FieldKind::kText;
inline constexpr FieldKind TEXT2 = FieldKind::kText;
inline constexpr FieldKind DOUBLE_X16 = FieldKind::kDouble;
}  // namespace member_kind

// A view of a description table.
struct FieldTable {
  const FieldDesc* entries;
  size_t count;

  template <size_t N>
  constexpr FieldTable(const FieldDesc (&table)[N]) : entries(table), count(N) {}
  // The first `n` entries only.
  constexpr FieldTable prefix(size_t n) const { return FieldTable(entries, n < count ? n : count); }

 private:
  constexpr FieldTable(const FieldDesc* table, size_t n) : entries(table), count(n) {}
};

// Fills every field record of a member of the given kind (one, or an array of `size` bytes) from consecutive
// sentence fields from `index` on; returns the index of the field after the last one read.
template <FieldKind Kind>
size_t fill_member(char* member, uint32_t size, const SentenceFields& fields, size_t index) {
  const auto each = [&](auto* field, auto filler) {
    for (size_t i = 0; i < size / sizeof(*field); ++i) filler(field[i], fields[index++]);
  };
  const auto decimal = [](auto& field, FieldText text) { fill(field, text); };
  const auto hexadecimal = [](auto& field, FieldText text) { fill_hex(field, text); };
  if constexpr (Kind == FieldKind::kChar) each(reinterpret_cast<LUMO_FIELD_CHAR_T*>(member), decimal);
  if constexpr (Kind == FieldKind::kU8) each(reinterpret_cast<LUMO_FIELD_U8_T*>(member), decimal);
  if constexpr (Kind == FieldKind::kI8) each(reinterpret_cast<LUMO_FIELD_I8_T*>(member), decimal);
  if constexpr (Kind == FieldKind::kU16) each(reinterpret_cast<LUMO_FIELD_U16_T*>(member), decimal);
  if constexpr (Kind == FieldKind::kI16) each(reinterpret_cast<LUMO_FIELD_I16_T*>(member), decimal);
  if constexpr (Kind == FieldKind::kU32) each(reinterpret_cast<LUMO_FIELD_U32_T*>(member), decimal);
  if constexpr (Kind == FieldKind::kI32) each(reinterpret_cast<LUMO_FIELD_I32_T*>(member), decimal);
  if constexpr (Kind == FieldKind::kU64) each(reinterpret_cast<LUMO_FIELD_U64_T*>(member), decimal);
  if constexpr (Kind == FieldKind::kDouble) each(reinterpret_cast<LUMO_FIELD_DOUBLE_T*>(member), decimal);
  if constexpr (Kind == FieldKind::kHexU8) each(reinterpret_cast<LUMO_FIELD_U8_T*>(member), hexadecimal);
  if constexpr (Kind == FieldKind::kText) copy_text(member, size, fields[index++]);
  return index;
}

// Fills the members of `table` from the sentence fields first, first + 1, ... (each element of an array
// member takes one field); returns the index of the field after the last one read.
size_t fill_fields(void* record, FieldTable table, const SentenceFields& fields, size_t first);

namespace detail {
template <const auto& Table, size_t... I>
size_t fill_fixed(char* record, const SentenceFields& fields, size_t index, std::index_sequence<I...>) {
  ((index = fill_member<Table[I].kind>(record + Table[I].offset, Table[I].size, fields, index)), ...);
  return index;
}
}  // namespace detail

// The same for a table known when compiling: every member's filler is called directly, in table order, with
// no look at its kind while parsing (the parsers of frequent sentences take this one).
template <const auto& Table>
size_t fill_fields(void* record, const SentenceFields& fields, size_t first) {
  return detail::fill_fixed<Table>(static_cast<char*>(record), fields, first,
                                   std::make_index_sequence<std::size(Table)>{});
}

// The frame every sentence parser shares: NULL checks, the base copied into the record's head (base may be
// that head), the rest of the record zeroed, the split sentence handed to `body`.
template <typename Record, typename Base, typename Body>
int parse_sentence(Record* record, const Base* base, const char* text, uint16_t len, const char* export_name,
                   Body body) {
  static_assert(offsetof(Record, base) == 0, "the base leads every record");
  if (!record || !base || !text) return fail(LUMO_ERROR_EPARM, kNullPointer, export_name);
  std::memmove(&record->base, base, sizeof(*base));
  std::memset(reinterpret_cast<unsigned char*>(record) + sizeof(*base), 0, sizeof(Record) - sizeof(*base));
  const SentenceFields fields(text, len);
  body(*record, fields);
  return LUMO_OK;
}

// Field 0 is the sentence's name; data fields follow.
inline constexpr size_t kFirstDataField = 1;

// A sentence whose fields follow the name one to one, each filling the next member of `table`.
template <typename Record, typename Base>
int parse_plain(Record* record, const Base* base, const char* text, uint16_t len, FieldTable table,
                const char* export_name) {
  return parse_sentence(record, base, text, len, export_name, [table](Record& r, const SentenceFields& f) {
    fill_fields(&r, table, f, kFirstDataField);
  });
}

}  // namespace lumo

// One table entry for a field-list entry X(kind, name); `DescribedRecord` names the record where it expands.
#define LUMO_DESCRIBE_MEMBER(kind, name)                                                         \
  ::lumo::FieldDesc{::lumo::member_kind::kind, offsetof(DescribedRecord, name), sizeof(DescribedRecord::name)},

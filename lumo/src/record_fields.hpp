// The field lists of the public PRVL and PSTM headers (X(kind, name) entries in sentence order) as slots of
// the shared field table: a record's list expands with LUMO_DESCRIBE_MEMBER into its slot table, so parsers
// are a choice of table and first field, and cannot drift from their records.
#pragma once

#include "field_table.hpp"

#include <cstddef>

namespace lumo {

// A view of a slot table, or of its first entries.
struct SlotList {
  const FieldSlot* slots;
  size_t count;

  template <size_t N>
  constexpr SlotList(const FieldSlot (&table)[N]) : slots(table), count(N) {}
  constexpr SlotList(const FieldSlot* table, size_t n) : slots(table), count(n) {}
};

inline size_t fill_fields(void* record, SlotList list, const SentenceFields& fields, size_t first) {
  return fill_fields(record, list.slots, list.count, fields, first);
}

// Field 0 is the sentence's name.
inline constexpr size_t kFirstDataField = 1;

// A sentence whose fields follow the name one to one.
template <typename Record, typename Base>
int parse_plain(Record* record, const Base* base, const char* text, uint16_t len, SlotList slots,
                const char* export_name) {
  return parse_record(record, base, text, len, export_name, [slots](Record& r, const SentenceFields& f) {
    fill_fields(&r, slots, f, kFirstDataField);
  });
}

}  // namespace lumo

// The slot of a field-list entry X(kind, name); `DescribedRecord` names the record where it expands. Field
// record types (and array lengths) come from the members themselves; the kind adds how the text is read.
#define LUMO_DESCRIBE_MEMBER(kind, name) LUMO_SLOT_OF_##kind(DescribedRecord, name),
#define LUMO_SLOT_OF_CHAR LUMO_FIELD_SLOT
#define LUMO_SLOT_OF_U8 LUMO_FIELD_SLOT
#define LUMO_SLOT_OF_I8 LUMO_FIELD_SLOT
#define LUMO_SLOT_OF_U16 LUMO_FIELD_SLOT
#define LUMO_SLOT_OF_I16 LUMO_FIELD_SLOT
#define LUMO_SLOT_OF_U32 LUMO_FIELD_SLOT
#define LUMO_SLOT_OF_I32 LUMO_FIELD_SLOT
#define LUMO_SLOT_OF_U64 LUMO_FIELD_SLOT
#define LUMO_SLOT_OF_DOUBLE LUMO_FIELD_SLOT
#define LUMO_SLOT_OF_DOUBLE_X16 LUMO_FIELD_SLOT
#define LUMO_SLOT_OF_HEX_U8 LUMO_HEX_FIELD_SLOT
#define LUMO_SLOT_OF_TEXT LUMO_TEXT_FIELD_SLOT
#define LUMO_SLOT_OF_TEXT32 LUMO_TEXT_FIELD_SLOT
#define LUMO_SLOT_OF_TEXT2 LUMO_TEXT_FIELD_SLOT

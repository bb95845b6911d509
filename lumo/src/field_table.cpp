// Table-driven filling of sentence records.
#include "field_table.hpp"

namespace lumo {
namespace {

constexpr auto kDecimal = [](auto& field, FieldText text) { fill(field, text); };
constexpr auto kHexadecimal = [](auto& field, FieldText text) { fill_hex(field, text); };

// Fills the slot's field records from consecutive sentence fields; returns the next field's index.
template <typename Field, typename Filler>
size_t fill_each(void* record, const FieldSlot& slot, const SentenceFields& fields, size_t index, Filler filler) {
  Field* field = reinterpret_cast<Field*>(static_cast<unsigned char*>(record) + slot.offset);
  for (size_t i = 0; i < slot.count; ++i) filler(field[i], fields[index++]);
  return index;
}

size_t fill_slot(void* record, const FieldSlot& slot, const SentenceFields& fields, size_t index) {
  switch (slot.kind) {
    case FieldKind::kChar:
      return fill_each<LUMO_FIELD_CHAR_T>(record, slot, fields, index, kDecimal);
    case FieldKind::kU8:
      return fill_each<LUMO_FIELD_U8_T>(record, slot, fields, index, kDecimal);
    case FieldKind::kI8:
      return fill_each<LUMO_FIELD_I8_T>(record, slot, fields, index, kDecimal);
    case FieldKind::kU16:
      return fill_each<LUMO_FIELD_U16_T>(record, slot, fields, index, kDecimal);
    case FieldKind::kI16:
      return fill_each<LUMO_FIELD_I16_T>(record, slot, fields, index, kDecimal);
    case FieldKind::kU32:
      return fill_each<LUMO_FIELD_U32_T>(record, slot, fields, index, kDecimal);
    case FieldKind::kI32:
      return fill_each<LUMO_FIELD_I32_T>(record, slot, fields, index, kDecimal);
    case FieldKind::kU64:
      return fill_each<LUMO_FIELD_U64_T>(record, slot, fields, index, kDecimal);
    case FieldKind::kDouble:
      return fill_each<LUMO_FIELD_DOUBLE_T>(record, slot, fields, index, kDecimal);
    case FieldKind::kHexU8:
      return fill_each<LUMO_FIELD_U8_T>(record, slot, fields, index, kHexadecimal);
    case FieldKind::kHexU16:
      return fill_each<LUMO_FIELD_U16_T>(record, slot, fields, index, kHexadecimal);
    case FieldKind::kHexU32:
      return fill_each<LUMO_FIELD_U32_T>(record, slot, fields, index, kHexadecimal);
    case FieldKind::kText:
      copy_text(static_cast<char*>(record) + slot.offset, slot.count, fields[index]);
      return index + 1;
  }
  return index;
}

}  // namespace

size_t fill_fields(void* record, const FieldSlot* slots, size_t slot_count, const SentenceFields& fields,
                   size_t first) {
  size_t index = first;
  for (size_t s = 0; s < slot_count; ++s) index = fill_slot(record, slots[s], fields, index);
  return index;
}

}  // namespace lumo

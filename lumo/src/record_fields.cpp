// The table-driven field scanner of the text-sentence records.
#include "record_fields.hpp"

namespace lumo {
namespace {

constexpr auto kDecimal = [](auto& field, FieldText text) { fill(field, text); };
constexpr auto kHexadecimal = [](auto& field, FieldText text) { fill_hex(field, text); };

// Fills every field record of a member (one, or an array) from consecutive sentence fields.
template <typename Field, typename Filler>
size_t fill_each(char* member, uint32_t size, const SentenceFields& fields, size_t index, Filler filler) {
  Field* field = reinterpret_cast<Field*>(member);
  for (size_t i = 0; i < size / sizeof(Field); ++i) filler(field[i], fields[index++]);
  return index;
}

}  // namespace

size_t fill_fields(void* record, FieldTable table, const SentenceFields& fields, size_t first) {
  char* const bytes = static_cast<char*>(record);
  size_t index = first;
  for (size_t i = 0; i < table.count; ++i) {
    const FieldDesc& desc = table.entries[i];
    char* const member = bytes + desc.offset;
    switch (desc.kind) {
      case FieldKind::kChar: index = fill_each<LUMO_FIELD_CHAR_T>(member, desc.size, fields, index, kDecimal); break;
      case FieldKind::kU8: index = fill_each<LUMO_FIELD_U8_T>(member, desc.size, fields, index, kDecimal); break;
      case FieldKind::kI8: index = fill_each<LUMO_FIELD_I8_T>(member, desc.size, fields, index, kDecimal); break;
      case FieldKind::kU16: index = fill_each<LUMO_FIELD_U16_T>(member, desc.size, fields, index, kDecimal); break;
      case FieldKind::kI16: index = fill_each<LUMO_FIELD_I16_T>(member, desc.size, fields, index, kDecimal); break;
      case FieldKind::kU32: index = fill_each<LUMO_FIELD_U32_T>(member, desc.size, fields, index, kDecimal); break;
      case FieldKind::kI32: index = fill_each<LUMO_FIELD_I32_T>(member, desc.size, fields, index, kDecimal); break;
      case FieldKind::kU64: index = fill_each<LUMO_FIELD_U64_T>(member, desc.size, fields, index, kDecimal); break;
      case FieldKind::kDouble:
        index = fill_each<LUMO_FIELD_DOUBLE_T>(member, desc.size, fields, index, kDecimal);
        break;
      case FieldKind::kHexU8:
        index = fill_each<LUMO_FIELD_U8_T>(member, desc.size, fields, index, kHexadecimal);
        break;
      case FieldKind::kText: copy_text(member, desc.size, fields[index++]); break;
    }
  }
  return index;
}

}  // namespace lumo

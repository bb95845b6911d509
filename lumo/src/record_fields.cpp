// The table-driven field scanner of the text-sentence records.
#include "record_fields.hpp"

namespace lumo {

size_t fill_fields(void* record, FieldTable table, const SentenceFields& fields, size_t first) {
  char* const bytes = static_cast<char*>(record);
  size_t index = first;
  for (size_t i = 0; i < table.count; ++i) {
    const FieldDesc& desc = table.entries[i];
    char* const member = bytes + desc.offset;
    switch (desc.kind) {
#define LUMO_FILL_KIND(kind)                                                \
  case FieldKind::kind:                                                     \
    index = fill_member<FieldKind::kind>(member, desc.size, fields, index); \
    break;
      LUMO_FILL_KIND(kChar)
      LUMO_FILL_KIND(kU8)
      LUMO_FILL_KIND(kI8)
      LUMO_FILL_KIND(kU16)
      LUMO_FILL_KIND(kI16)
      LUMO_FILL_KIND(kU32)
      LUMO_FILL_KIND(kI32)
      LUMO_FILL_KIND(kU64)
      LUMO_FILL_KIND(kDouble)
      LUMO_FILL_KIND(kHexU8)
      LUMO_FILL_KIND(kText)
#undef LUMO_FILL_KIND
    }
  }
  return index;
}

}  // namespace lumo

// Table-driven filling of sentence records.
#include "field_table.hpp"

namespace lumo {
namespace {

template <typename Field>
Field& field_at(void* record, size_t offset) {
  return *reinterpret_cast<Field*>(static_cast<unsigned char*>(record) + offset);
}

size_t field_size(FieldKind kind) {
  switch (kind) {
    case FieldKind::kChar:
      return sizeof(LUMO_FIELD_CHAR_T);
    case FieldKind::kU8:
    case FieldKind::kHexU8:
      return sizeof(LUMO_FIELD_U8_T);
    case FieldKind::kI8:
      return sizeof(LUMO_FIELD_I8_T);
    case FieldKind::kU16:
    case FieldKind::kHexU16:
      return sizeof(LUMO_FIELD_U16_T);
    case FieldKind::kI16:
      return sizeof(LUMO_FIELD_I16_T);
    case FieldKind::kU32:
    case FieldKind::kHexU32:
      return sizeof(LUMO_FIELD_U32_T);
    case FieldKind::kI32:
      return sizeof(LUMO_FIELD_I32_T);
    case FieldKind::kU64:
      return sizeof(LUMO_FIELD_U64_T);
    case FieldKind::kDouble:
      return sizeof(LUMO_FIELD_DOUBLE_T);
  }
  return 0;
}

}  // namespace

void fill_at(void* record, size_t offset, FieldKind kind, FieldText text) {
  switch (kind) {
    case FieldKind::kChar:
      fill(field_at<LUMO_FIELD_CHAR_T>(record, offset), text);
      break;
    case FieldKind::kU8:
      fill(field_at<LUMO_FIELD_U8_T>(record, offset), text);
      break;
    case FieldKind::kI8:
      fill(field_at<LUMO_FIELD_I8_T>(record, offset), text);
      break;
    case FieldKind::kU16:
      fill(field_at<LUMO_FIELD_U16_T>(record, offset), text);
      break;
    case FieldKind::kI16:
      fill(field_at<LUMO_FIELD_I16_T>(record, offset), text);
      break;
    case FieldKind::kU32:
      fill(field_at<LUMO_FIELD_U32_T>(record, offset), text);
      break;
    case FieldKind::kI32:
      fill(field_at<LUMO_FIELD_I32_T>(record, offset), text);
      break;
    case FieldKind::kU64:
      fill(field_at<LUMO_FIELD_U64_T>(record, offset), text);
      break;
    case FieldKind::kDouble:
      fill(field_at<LUMO_FIELD_DOUBLE_T>(record, offset), text);
      break;
    case FieldKind::kHexU8:
      fill_hex(field_at<LUMO_FIELD_U8_T>(record, offset), text);
      break;
    case FieldKind::kHexU16:
      fill_hex(field_at<LUMO_FIELD_U16_T>(record, offset), text);
      break;
    case FieldKind::kHexU32:
      fill_hex(field_at<LUMO_FIELD_U32_T>(record, offset), text);
      break;
  }
}

size_t fill_fields(void* record, const FieldSlot* slots, size_t slot_count, const SentenceFields& fields,
                   size_t first) {
  size_t index = first;
  for (size_t s = 0; s < slot_count; ++s) {
    const FieldSlot& slot = slots[s];
    const size_t stride = field_size(slot.kind);
    for (size_t i = 0; i < slot.count; ++i) fill_at(record, slot.offset + i * stride, slot.kind, fields[index++]);
  }
  return index;
}

}  // namespace lumo

// Splitting of text sentences (NMEA, PRVL, PSTM) into fields, and filling of field records from them.
//
// A sentence "$ADDR,f1,f2*CS\r\n" splits at ',' up to the '*' (or CR, LF, or the end of the text); field 0 is
// the address with its '$'. Empty fields are kept. Filling a field record always copies the raw text (cut to
// 255 characters) and sets the type code; the value and the present flag are set only when the whole text is
// a valid value of the field's type, so an empty, non-numeric or out-of-range field stays absent with value 0.
#pragma once

#include "lumo_field.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumo {

struct FieldText {
  const char* data = nullptr;
  size_t size = 0;

  bool empty() const { return size == 0; }
  bool equals(const char* text) const;        // whole-field comparison
  bool contains(const char* needle) const;    // substring test
};

class SentenceFields {
 public:
  // A 1023-character sentence holds at most 1024 fields.
  static constexpr size_t kMaxFields = 1024;

  SentenceFields(const char* text, size_t length);

  size_t size() const { return count_; }
  // The index-th field; an empty field for an index at or beyond size().
  FieldText operator[](size_t index) const {
    return index < count_ ? FieldText{fields_[index].data, fields_[index].size} : FieldText{};
  }

 private:
  // Left uninitialised beyond count_, so a split costs only the fields the sentence has; one spare slot takes the
  // split's writes once the table is full.
  struct Span {
    const char* data;
    size_t size;
  };
  std::array<Span, kMaxFields + 1> fields_;
  size_t count_ = 0;
};

// The first field (the address with its '$') alone, without splitting the rest.
FieldText first_field(const char* text, size_t length);

// Copies a field as a zero-terminated text into dst[capacity], cut to capacity - 1 characters; returns the
// number of characters copied.
size_t copy_text(char* dst, size_t capacity, FieldText text);

// Decimal fields (a leading '-' only for signed types, a leading '+' accepted).
void fill(LUMO_FIELD_CHAR_T& field, FieldText text);  // the first character
void fill(LUMO_FIELD_U8_T& field, FieldText text);
void fill(LUMO_FIELD_I8_T& field, FieldText text);
void fill(LUMO_FIELD_U16_T& field, FieldText text);
void fill(LUMO_FIELD_I16_T& field, FieldText text);
void fill(LUMO_FIELD_U32_T& field, FieldText text);
void fill(LUMO_FIELD_I32_T& field, FieldText text);
void fill(LUMO_FIELD_U64_T& field, FieldText text);
void fill(LUMO_FIELD_DOUBLE_T& field, FieldText text);  // finite decimal or exponent form

// Hexadecimal fields (digits of either case, optional "0x" prefix).
void fill_hex(LUMO_FIELD_U8_T& field, FieldText text);
void fill_hex(LUMO_FIELD_U16_T& field, FieldText text);
void fill_hex(LUMO_FIELD_U32_T& field, FieldText text);

}  // namespace lumo

// Moving a parsed sentence field (the library's field records: a present flag and a value) into a value
// with a valid flag.
#pragma once

#include "valid_value.h"

// Valid exactly when the field was present; an absent field keeps the old number.
template <typename T, typename Field>
void takeField(valid_value_s<T>& value, const Field& field) {
  value.valid = field.present != 0;
  if (value.valid) value.value = static_cast<T>(field.value);
}

// Valid exactly when the field was present; the number is the field's, which parsers leave 0 when absent.
template <typename T, typename Field>
void copyField(valid_value_s<T>& value, const Field& field) {
  value.valid = field.present != 0;
  value.value = static_cast<T>(field.value);
}

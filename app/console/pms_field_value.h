// The value a field-tree node shows for one of lumo's field records (sentence or RTCM 3 family): nothing for
// an absent field; a field parsed as a double in its shortest fixed notation; any other width as a number.
#pragma once

#include <QString>
#include <QVariant>
#include <type_traits>

#include "lumo_base.h"

namespace pms {

// Fixed notation, never an exponent, with the fewest decimals that read back to the same double.
QString shortestFixedText(double value);

template <typename Field>
QVariant fieldValue(const Field& field) {
  using Value = decltype(field.value);
  if (!field.present) return {};
  if (field.type == LUMO_TYPE_DOUBLE) return shortestFixedText(static_cast<double>(field.value));
  if constexpr (std::is_floating_point_v<Value>) {
    return static_cast<double>(field.value);
  } else if constexpr (std::is_same_v<Value, uint32_t>) {
    return static_cast<uint>(field.value);
  } else if constexpr (std::is_same_v<Value, uint64_t>) {
    return static_cast<qulonglong>(field.value);
  } else {
    static_assert(sizeof(Value) <= sizeof(int), "narrow integers widen to a signed 32-bit value");
    return static_cast<int>(field.value);
  }
}

}  // namespace pms

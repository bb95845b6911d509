// A value with a flag telling whether the last sentence that could set it carried it.
#pragma once

#include <QMetaType>
#include <QtGlobal>
#include <cmath>

template <typename T>
struct valid_value_s {
  bool valid = false;
  bool defaulted = true;  // set on construction and reset; nothing reads it
  T value = 0;            // kept when `valid` falls back to false

  void reset() { *this = valid_value_s(); }
};

Q_DECLARE_METATYPE(valid_value_s<double_t>)
Q_DECLARE_METATYPE(valid_value_s<qint64>)

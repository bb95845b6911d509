// What the reply slots share: texts of library records read within their arrays, and list entries chosen by
// the value a reply carries.
#pragma once

#include <QComboBox>
#include <QString>
#include <cstring>

#include "prvl_commands.h"

// A text of a record, ending at its terminator or at the array's end.
template <std::size_t N>
QString latin1(const char (&text)[N]) {
  return QString::fromLatin1(text, static_cast<int>(strnlen(text, N)));
}

// Selects the entry whose value `value` is; another value leaves the list as it is.
template <typename T, std::size_t N>
void selectValue(QComboBox* list, const std::array<T, N>& values, T value) {
  const int entry = entryOf(values, value);
  if (entry >= 0) list->setCurrentIndex(entry);
}

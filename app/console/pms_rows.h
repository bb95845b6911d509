// Node tables of the field trees. A filler is a table of rows, in the order the tree shows them: each row has
// the node's name, how its value is read from the parsed record, its unit and, for a list or a group, the
// routine that hangs the entries below it. addRows walks a table.
#pragma once

#include <QString>
#include <QVariant>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "pms_field_value.h"
#include "pms_item.h"

namespace pms {

template <typename Pointer>
struct MemberOf;
template <typename Record, typename Member>
struct MemberOf<Member Record::*> {
  using Owner = Record;
};
// The record a member pointer belongs to.
template <auto Member>
using RecordOf = typename MemberOf<decltype(Member)>::Owner;

// A node's value: read from the record, or a fixed text.
template <typename Record>
struct Value {
  // A reading function, or a lambda without captures.
  template <typename Read, typename = std::enable_if_t<std::is_convertible_v<Read, QVariant (*)(const Record&)>>>
  constexpr Value(Read reader) : read(reader) {}
  constexpr Value(const char* text) : text(text) {}
  QVariant of(const Record& record) const { return read != nullptr ? read(record) : QString::fromUtf8(text); }

  QVariant (*read)(const Record&) = nullptr;
  const char* text = nullptr;
};

template <typename Record>
struct Row {
  const char* name;
  Value<Record> value;
  const char* unit = "";
  void (*children)(const Record& record, PMSItem* node) = nullptr;
};

// Appends the first `count` rows of a table.
template <typename Record>
void addRows(const Record& record, const Row<Record>* rows, std::size_t count, PMSItem* parent) {
  for (const Row<Record>* row = rows; row != rows + count; ++row) {
    PMSItem* node =
        parent->appendChild(QString::fromUtf8(row->name), row->value.of(record), QString::fromUtf8(row->unit));
    if (row->children != nullptr) row->children(record, node);
  }
}

template <typename Record, std::size_t Count>
void addRows(const Record& record, const Row<Record> (&rows)[Count], PMSItem* parent) {
  addRows(record, rows, Count, parent);
}

// ---- Value kinds ----

// A field record's value (see fieldValue).
template <auto Member>
QVariant field(const RecordOf<Member>& record) {
  return fieldValue(record.*Member);
}

// A double field with exactly `decimals` decimals; the empty text unless it is present and parsed as a double.
template <auto Member, int decimals>
QVariant fixed(const RecordOf<Member>& record) {
  const auto& field = record.*Member;
  if (!field.present || field.type != LUMO_TYPE_DOUBLE) return QString();
  return QString::number(static_cast<double>(field.value), 'f', decimals);
}

// A sentence field's characters as received.
template <auto Member>
QVariant rawText(const RecordOf<Member>& record) {
  const auto& field = record.*Member;
  return QString::fromUtf8(field.raw, static_cast<int>(qMin<std::size_t>(field.raw_len, sizeof field.raw - 1)));
}

// A one-character field as that character; the character 0 when absent.
template <auto Member>
QVariant character(const RecordOf<Member>& record) {
  return QChar::fromLatin1((record.*Member).value);
}

// A zero-ended character array of the record, read as UTF-8.
template <auto Member>
QVariant text(const RecordOf<Member>& record) {
  const auto& chars = record.*Member;
  return QString::fromUtf8(chars, static_cast<int>(strnlen(chars, sizeof chars)));
}

// ---- Summaries of list and group nodes ----

inline QString listText(qint64 count) { return QStringLiteral("[] %1 items").arg(count); }
inline QString groupText(qint64 count) { return QStringLiteral("{} %1 keys").arg(count); }

}  // namespace pms

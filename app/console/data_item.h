// One command entry of the console: the text to send, how it is read (Bin, Hex, Ascii), the checksum kind it
// carries, the line ending added when sending, the wait after sending and a description. Script files hold it
// in its JSON form.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include "dv_global.h"

struct DataItem {
  // Checksum kinds, positions in the send bar's list.
  enum ChecksumKind { ChecksumNone = 0, ChecksumNMEA = 1, ChecksumRTCM3 = 2 };
  // Row of lineEndingTable: carriage return and line feed.
  static constexpr int kDefaultSuffix = 3;

  bool enable = true;
  QString Description = QStringLiteral("Description");
  int Delay = 0;  // milliseconds to wait after sending
  int format = dv_global::Ascii;
  int protocol = ChecksumNone;
  int Suffix = kDefaultSuffix;
  QByteArray SendData;  // UTF-8 of the input text, checksum text included
  QByteArray CRCData;   // appended to SendData before it is read; only script files set it

  QJsonObject toJson() const;
  // False, leaving the item as it is, for an empty object. Keys that are missing or of the wrong type keep
  // the field's value, except Suffix (CRLF) and the two texts (empty).
  bool fromJson(const QJsonObject& object);
};

// A JSON number as a whole number held to the range of int (a fraction is cut off); `fallback` for anything else.
int jsonIntOr(const QJsonValue& value, int fallback);

Q_DECLARE_METATYPE(DataItem)
Q_DECLARE_METATYPE(DataItem*)

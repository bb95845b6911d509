// Which messages the statistics count together. Sentences of the NMEA family count per address field ("$GPGGA",
// "$PSTMDRCAL"); GSV sentences also per total, sentence number and signal identifier, GSA sentences per system
// identifier. Every other protocol counts per protocol and type.
#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

struct GsvKey {
  int total = 0;
  int number = 0;
  int signal = 0;  // the last field of NMEA 4.10 and later; 0 without it
  bool operator==(const GsvKey& other) const {
    return total == other.total && number == other.number && signal == other.signal;
  }
};

// Fields split at ','; a value that is no decimal number, or missing, is 0.
GsvKey gsvKey(const QByteArray& sentence);
// The system identifier of NMEA 4.10 and later, 0 without it.
int gsaKey(const QByteArray& sentence);

// The kind of one packet row, derived once per row, so that rows are found through a hash instead of comparing
// the packet with every row.
struct MessageKindKey {
  int protocol = 0;
  QByteArray address;  // NMEA family: the text up to the first ','
  QString type;        // other protocols: the row's type
  GsvKey fields;       // GSV: all three; GSA: the system in `total`
  bool operator==(const MessageKindKey& other) const {
    return protocol == other.protocol && address == other.address && type == other.type && fields == other.fields;
  }
};

uint qHash(const MessageKindKey& key, uint seed = 0);

MessageKindKey messageKindKey(int protocol, const QString& type, const QByteArray& data);

// The text as QByteArray::toInt reads it (blanks around, a sign, decimal digits), 0 when it is no number or
// does not fit an int.
int decimalOrZero(const char* begin, const char* end);

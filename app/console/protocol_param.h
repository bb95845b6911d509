// View settings of the packet table (visible columns, auto scroll), stored as one record in the settings.
#pragma once

#include <QDataStream>
#include <QMap>
#include <QMetaType>

struct protocol_param {
  // By column number; the first start shows only Time and ASCII.
  QMap<int, bool> columnVisible = defaultColumns();
  bool autoScroll = true;

  static QMap<int, bool> defaultColumns();
};

// Stored form: the map as Qt streams a QMap<int, bool> (a 32-bit count, then the pairs), then the flag.
QDataStream& operator<<(QDataStream& out, const protocol_param& param);
// A record that cannot be read whole gives the defaults.
QDataStream& operator>>(QDataStream& in, protocol_param& param);

Q_DECLARE_METATYPE(protocol_param)

// Registers the type under the name "protocol_param" with its stream operators, so settings can read it.
void registerProtocolParam();

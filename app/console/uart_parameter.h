// Options of the raw message view, stored as one record in the settings.
#pragma once

#include <QDataStream>
#include <QMetaType>

#include "dv_global.h"

struct uart_parameter {
  int outFormat = dv_global::Ascii;  // a dv_global::EncodingFormat
  bool autoWrap = false;
  bool showTime = true;
  bool showRx = true;
  bool showTx = true;
  bool plainMode = false;
  bool autoScroll = true;
  bool monospaceFont = false;
  bool showTool = false;
};

// Stored form: a 32-bit outFormat, then the eight flags one byte each (12 bytes).
QDataStream& operator<<(QDataStream& out, const uart_parameter& options);
// Leaves `options` unchanged when the stream does not hold a whole record with a known format.
QDataStream& operator>>(QDataStream& in, uart_parameter& options);

Q_DECLARE_METATYPE(uart_parameter)

// Registers the type under the name "uart_parameter" with its stream operators, so settings can read it.
void registerUartParameter();

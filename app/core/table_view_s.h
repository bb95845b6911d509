// One row of the console's packet table, built by the main window's result handlers.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVector>
#include <functional>

struct table_view_s {
  qint64 Index = 0;  // the producers pass 0; the table numbers its rows
  QDateTime Time;
  int Protocol = 0;  // a dv_global::Protocol value
  QString Type;
  uint Size = 0;
  QString HEX;       // upper-case pairs separated by single blanks
  QByteArray data;
  QString json;
  QString Remark;
};

// Its members move in memory as they are, so growing vectors of rows moves bytes instead of copying rows.
Q_DECLARE_TYPEINFO(table_view_s, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(table_view_s)

// Where packet rows go once the console is done with them. The parser thread makes the rows; handed back to
// it, they are freed where they were allocated, and their memory never drifts between threads' allocators.
// Without one they are freed where they are let go.
using PacketRowRelease = std::function<void(QVector<table_view_s>&&)>;

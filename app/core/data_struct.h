// One chunk of the byte stream as it travels from the port or a replay to the parser thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMetaType>

#include "dv_global.h"

struct DataStruct {
  dv_global::DataType type = dv_global::Read;
  dv_global::IOType io = dv_global::IOType_None;
  QDateTime time;  // local time at which the chunk was taken in
  QByteArray data;
};

Q_DECLARE_METATYPE(DataStruct)

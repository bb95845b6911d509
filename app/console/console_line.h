// Text forms of one console line chunk: header, payload and the name of the filtered-lines file.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "data_struct.h"
#include "dv_global.h"

// "hh:mm:ss.zzz " (with its trailing blank), the stamp of headers and filter lines.
QString consoleStamp(const QDateTime& time);

// "[" + stamp + "Uart Rx:0070 B] ": `stamp` is empty when time stamps are off; the byte count has at least four
// digits; Write chunks say Tx.
QString consoleHeader(const DataStruct& chunk, const QString& stamp);

// The bytes as base-2 digits (8 and a blank per byte), upper-case hex pairs separated by blanks, or Latin-1 text.
QString consolePayload(const QByteArray& bytes, dv_global::EncodingFormat format);

// The key that names a filtered-lines file after the search text: the text itself when it starts with a letter,
// else the text inside its first pair of parentheses; "null" when there is none. Made safe for a file name.
QString filteredLogKey(const QString& searchText);

// "./logFile/" + module name + start time "MMdd_hhmmss" + "_" + key + ".log", the module name made safe.
QString filteredLogPath(const QString& moduleName, const QDateTime& start, const QString& key);

// The reading half of the store's tick: the rows written since the last read back, as a list of epochs or as
// one recording.
#include <algorithm>

#include "epoch_tables.h"
#include "qnmeaapi.h"

QList<nmea_s> QNMEAAPI::readBack() {
  if (readRowId >= nmeaRowId) return {};
  EpochRecording part;
  const quint64 last = std::min(nmeaRowId, readRowId + kLiveListEpochs);
  // Every row up to the last one asked for was read: rows of a batch DuckDB refused are passed over.
  if (epochTables->readRange(part, readRowId, last, readBackLimit) == EpochTables::RangeRead::Read) readRowId = last;
  return part.toList();
}

EpochRecording QNMEAAPI::readRecording() {
  EpochRecording recording;
  while (readRowId < nmeaRowId) {
    const quint64 last = std::min(nmeaRowId, readRowId + kReadBatch);
    const EpochTables::RangeRead read = epochTables->readRange(recording, readRowId, last, readBackLimit);
    // A failed query ends the catch-up; the rows left are read back by the next ticks.
    if (read == EpochTables::RangeRead::Failed) break;
    if (read == EpochTables::RangeRead::Full) {
      recording.setEpochsLeftOut(static_cast<qint64>(nmeaRowId - readRowId));
      readRowId = nmeaRowId;
      break;
    }
    // Rows missing from the range (a batch DuckDB refused) are passed over.
    readRowId = std::max(readRowId, last);
  }
  return recording;
}

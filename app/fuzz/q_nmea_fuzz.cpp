// The NMEA front end over arbitrary bytes: extraction, the three sentence families, the maker's embedded
// satellite sentences and the epoch builder, with a receiver of every epoch copy; every sentence also becomes
// its packet row.
#include <cstdlib>
#include <memory>

#include "packet_rows.h"
#include "q_nmea.h"

namespace {

// The satellite tables are rebuilt from the systems seen so far, never beyond them.
void checkEpoch(const nmea_s& epoch) {
  for (int antenna = 0; antenna < nmea_s::kAntennaCount; ++antenna) {
    if (epoch.sat_tables[antenna].size() > epoch.sys_order[antenna].size()) std::abort();
  }
}

// A row holds the sentence whole, and two hexadecimal digits per byte.
void checkRow(const table_view_s& row) {
  if (static_cast<uint>(row.data.size()) != row.Size) std::abort();
  if (row.Size > 0 && static_cast<uint>(row.HEX.size()) != 3 * row.Size - 1) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QDateTime time;
  auto nmea = std::make_unique<Q_NMEA>();
  QObject::connect(nmea.get(), &Q_NMEA::nmeaFrameGet, [](nmea_s& epoch) { checkEpoch(epoch); });
  QObject::connect(nmea.get(), &Q_NMEA::nmeaFrameChanged, [](nmea_s epoch) { checkEpoch(epoch); });
  QObject::connect(nmea.get(), &Q_NMEA::parserExtractChanged,
                   [&](LUMO_NMEA_Base_T* sentence) { checkRow(makeNmeaRow(*sentence, time)); });
  QObject::connect(nmea.get(), &Q_NMEA::parserPRVLExtractChanged,
                   [&](LUMO_PRVL_Base_T* sentence) { checkRow(makePrvlRow(*sentence, time)); });
  QObject::connect(nmea.get(), &Q_NMEA::parserPSTMExtractChanged,
                   [&](LUMO_PSTM_Base_T* sentence) { checkRow(makePstmRow(*sentence, time)); });
  for (size_t i = 0; i < size; ++i) nmea->input(static_cast<char>(data[i]));
  return 0;
}

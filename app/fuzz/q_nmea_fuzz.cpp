// The NMEA front end over arbitrary bytes: extraction, the three sentence families, the maker's embedded
// satellite sentences and the epoch builder, with a receiver of every epoch copy.
#include <cstdlib>
#include <memory>

#include "q_nmea.h"

namespace {

// The satellite tables are rebuilt from the systems seen so far, never beyond them.
void checkEpoch(const nmea_s& epoch) {
  for (int antenna = 0; antenna < nmea_s::kAntennaCount; ++antenna) {
    if (epoch.sat_tables[antenna].size() > epoch.sys_order[antenna].size()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto nmea = std::make_unique<Q_NMEA>();
  QObject::connect(nmea.get(), &Q_NMEA::nmeaFrameGet, [](nmea_s& epoch) { checkEpoch(epoch); });
  QObject::connect(nmea.get(), &Q_NMEA::nmeaFrameChanged, [](nmea_s epoch) { checkEpoch(epoch); });
  for (size_t i = 0; i < size; ++i) nmea->input(static_cast<char>(data[i]));
  return 0;
}

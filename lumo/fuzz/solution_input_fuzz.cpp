// Solution text byte by byte into a ring of solutions (the NMEA decoders, the line assembly and its limits),
// and every solution decoded written back as GGA and RMC sentences, which must stay within one sentence.
#include "lumo_rtk.h"

#include <cstdlib>

namespace {

constexpr int kRing = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LUMO_SOLBUF_S buffer;
  LUMO_initsolbuf(&buffer, 1, kRing);
  buffer.time = {};
  for (size_t i = 0; i < size; ++i) {
    if (LUMO_inputsol(data[i], {}, {}, 0.0, 0, nullptr, &buffer) != 1) continue;
    const LUMO_SOL_S* sol = LUMO_getsol(&buffer, buffer.count - 1);
    char text[LUMO_NMEA_MAXLEN];
    if (LUMO_outnmea_gga(text, sol) >= LUMO_NMEA_MAXLEN || LUMO_outnmea_rmc(text, sol) >= LUMO_NMEA_MAXLEN) {
      std::abort();
    }
  }
  LUMO_freesolbuf(&buffer);
  return 0;
}

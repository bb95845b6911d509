// The station, text and ephemeris parsers over arbitrary frame bytes (every parser on every input: the
// parsers do not check the message number, so any frame may reach any of them).
#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtcm3_station.h"

#include <cstring>

namespace {

template <typename Record, typename Parser>
void run(Parser parser, const LUMO_RTCM3_MSG_Base_T& base, const uint8_t* data, uint16_t length) {
  static Record record;
  parser(&record, &base, data, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint16_t length = size > UINT16_MAX ? UINT16_MAX : static_cast<uint16_t>(size);
  static LUMO_RTCM3_MSG_Base_T base;
  if (LUMO_Get_RTCM3_Base(&base, data, length) != LUMO_OK) std::memset(&base, 0, sizeof(base));
  run<LUMO_RTCM3_MSG_1005_T>(LUMO_Parser_RTCM3_1005, base, data, length);
  run<LUMO_RTCM3_MSG_1006_T>(LUMO_Parser_RTCM3_1006, base, data, length);
  run<LUMO_RTCM3_MSG_1013_T>(LUMO_Parser_RTCM3_1013, base, data, length);
  run<LUMO_RTCM3_MSG_1029_T>(LUMO_Parser_RTCM3_1029, base, data, length);
  run<LUMO_RTCM3_MSG_1019_T>(LUMO_Parser_RTCM3_1019, base, data, length);
  run<LUMO_RTCM3_MSG_1020_T>(LUMO_Parser_RTCM3_1020, base, data, length);
  run<LUMO_RTCM3_MSG_1041_T>(LUMO_Parser_RTCM3_1041, base, data, length);
  run<LUMO_RTCM3_MSG_1042_T>(LUMO_Parser_RTCM3_1042, base, data, length);
  run<LUMO_RTCM3_MSG_1044_T>(LUMO_Parser_RTCM3_1044, base, data, length);
  run<LUMO_RTCM3_MSG_1045_T>(LUMO_Parser_RTCM3_1045, base, data, length);
  run<LUMO_RTCM3_MSG_1046_T>(LUMO_Parser_RTCM3_1046, base, data, length);
  return 0;
}

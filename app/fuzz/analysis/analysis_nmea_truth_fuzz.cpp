// Any byte stream as an NMEA truth file: a GGA is taken only after a valid RMC.
#include "nmea_truth.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dv::nmea_truth_s truth;
  LUMO_NMEA_StateMachine_T state;
  LUMO_Init_NMEA_State(&state);
  for (size_t i = 0; i < size; ++i) {
    if (readNmeaTruth(&truth, &state, data[i]) && !truth.valid) std::abort();
  }
  if (readNmeaTruth(nullptr, &state, '$') || readNmeaTruth(&truth, nullptr, '$')) std::abort();
  return 0;
}

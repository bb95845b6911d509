// Text of any content as a time (str2time at positions and counts from the first two bytes, up to beyond the
// work buffer) and as a satellite id; the results go back into text.
#include "qc_signals.h"
#include "qc_time.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int i = data[0] - 8;      // -8 ... 247
  const int n = data[1] * 2 - 8;  // -8 ... 502
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  gtime t{};
  const int result = str2time(text.c_str(), i, n, &t);
  if (result != 0 && result != -1) std::abort();
  char s[kQcTimeTextSize];
  time2str(t, s, data[0] % 16);
  const int sat = satid2no(text.c_str());
  if (sat < 0 || sat > kQcMaxSat) std::abort();
  char id[kQcSatIdSize];
  satno2id(sat, id);
  if (sat != 0 && satid2no(id) != sat) std::abort();
  return 0;
}

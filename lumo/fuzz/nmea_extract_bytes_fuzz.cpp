// The NMEA extractor fed in blocks over arbitrary bytes must give exactly what byte-by-byte feeding gives; the
// first input byte picks the block size.
#include "../tests/nmea_feeding.hpp"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = size_t{data[0]} + 1;
  const auto expected = nmea_feeding::byte_by_byte(data + 1, size - 1);
  if (!(nmea_feeding::in_blocks(data + 1, size - 1, piece) == expected)) std::abort();
  return 0;
}

// Any bytes as a cyfm package: the header length, the gzip body, the digest check and the image offsets of
// every mode. The first byte picks the mode.
#include "hd8xx0.h"

#include <algorithm>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  (void)quiet;
  if (size == 0) return 0;
  constexpr int kModes[] = {hd8xx0::kModeBoot, hd8xx0::kModeUser, hd8xx0::kModeMasterUser, hd8xx0::kModeSlaveUser,
                            hd8xx0::kModeAllUser};
  const int mode = kModes[data[0] % (sizeof kModes / sizeof kModes[0])];
  const std::uint8_t* image = nullptr;
  std::size_t length = 0;
  hd8xx0::unpack_cyfm(data + 1, std::min(size - 1, hd8xx0::kPackageCapacity), image, length, mode);
  return 0;
}

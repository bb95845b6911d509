// Any bytes through the collector of F1 D9 frames: every frame it completes must lie inside its buffer and
// carry good check bytes.
#include "fwup.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::uint8_t frame[fwup::kCollectorCapacity];  // the collector keeps its frame here between calls
  for (std::size_t index = 0; index < size; ++index) {
    std::size_t length = 0;
    if (fwup::Nv_FWUP_STEP_Composite(data[index], frame, length) != 0) continue;
    if (length < fwup::kF1D9Overhead || length > sizeof frame) std::abort();
    const std::uint16_t check = fwup::Nv_Check_Nolvex(frame, length - 2);
    if (frame[length - 2] != (check & 0xFF) || frame[length - 1] != check >> 8) std::abort();
  }
  return 0;
}

// Any character stream through the AISG frame machine and its XID extractor; then the CRC engine under
// parameters taken from the input's first bytes, over the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "aisg_machine.h"
#include "crc_params.h"

namespace {

constexpr size_t kParameterBytes = 14;  // width, polynomial, initial value, reflection flags, final XOR
constexpr uint8_t kWidthsTried = 40;     // the supported widths and some that are not

uint32_t read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | p[2] << 8 | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dv::aisg_extract extractor(
      [](dv::aisg_data* m) {
        if (m->msg_type != dv::aisg_extract::kXidMessage || m->params.size() > m->frame.size()) std::abort();
      },
      {});
  dv::aisg_machine machine({}, [](const dv::aisg_base& f) {
    if (f.raw.size() > dv::aisg_machine::kMaxFrameChars || f.frame.size() < 4 || f.frame.front() != '~' ||
        f.frame.back() != '~' || f.frame.size() > f.raw.size()) {
      std::abort();
    }
  });
  machine.append(&extractor);
  for (size_t i = 0; i < size; ++i) machine.input(reinterpret_cast<const char*>(data + i));

  if (size >= kParameterBytes) {
    const crc_params params{static_cast<uint8_t>(data[0] % kWidthsTried), read32(data + 1), read32(data + 5),
                            (data[9] & 1u) != 0, (data[9] & 2u) != 0, read32(data + 10)};
    params.compute(data + kParameterBytes, static_cast<int>(size - kParameterBytes));
  }
  return 0;
}

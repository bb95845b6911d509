// The 8-bit Fletcher sum of the Fletcher-framed protocols.
#include "fletcher_frame.hpp"

namespace lumo::framing {

uint16_t fletcher8(const char* data, unsigned length) {
  constexpr unsigned kMinChecked = 4;  // class, id and the two length bytes
  if (!data || length < kMinChecked) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  // Sums kept wide and folded once per block: 256 steps cannot overflow 32 bits.
  constexpr unsigned kBlock = 256;
  uint32_t a = 0;
  uint32_t b = 0;
  for (unsigned done = 0; done < length;) {
    const unsigned end = length - done < kBlock ? length : done + kBlock;
    for (; done < end; ++done) {
      a += bytes[done];
      b += a;
    }
    a &= 0xFFu;
    b &= 0xFFu;
  }
  return static_cast<uint16_t>(a << 8 | b);
}

}  // namespace lumo::framing

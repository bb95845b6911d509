// Bytes that show a lost, doubled or reordered byte anywhere in a long stream (a xorshift sequence), shared by
// the serial port tests and the receive soak benchmark.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dv::test {

inline void fillStreamPattern(char* bytes, std::size_t size) {
  std::uint32_t state = 0x9E3779B9u;
  for (std::size_t i = 0; i < size; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    bytes[i] = static_cast<char>(state);
  }
}

}  // namespace dv::test

// The bytes a frame extractor can take without completing or failing a frame, as the front ends' quiet feeding
// counts them: those before the byte that starts a frame, and those of a frame of known length before its last.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

// The bytes of data[0..size) before the first `start`; all of them when there is none.
inline std::size_t bytesBefore(const void* data, std::size_t size, unsigned char start) {
  const auto* bytes = static_cast<const char*>(data);
  const void* found = std::memchr(bytes, start, size);
  return found == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
}

// Of `size` bytes that continue a frame of `frameBytes` bytes, `held` of them taken, those before its last byte.
inline std::size_t bytesBeforeLastByte(std::size_t frameBytes, std::size_t held, std::size_t size) {
  return frameBytes > held + 1 ? std::min(size, frameBytes - held - 1) : 0;
}

// A 64-bit FNV-1a digest of bytes: the decoding tests hold whole records to digests recorded from a build known
// to be right, so any byte that changes shows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumo_test {

class ByteDigest {
 public:
  void add(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * kPrime;
  }
  // Every byte of an object, padding included.
  template <typename T>
  void add_value(const T& object) {
    add(&object, sizeof(object));
  }
  uint64_t value() const { return value_; }

 private:
  static constexpr uint64_t kOffset = 0xcbf29ce484222325u;
  static constexpr uint64_t kPrime = 0x100000001b3u;
  uint64_t value_ = kOffset;
};

}  // namespace lumo_test

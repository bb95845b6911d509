// Inflating the gzip body of a cyfm package.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gzip {

// Inflates the gzip stream (RFC 1952) of `length` bytes at `source` into `destination`, which holds
// `capacity` bytes on entry and the inflated length on return: 0, or -1 when the stream is not gzip or is
// damaged. Output beyond the capacity is cut off; a stream that ends early gives what it held.
int gzDecompress(const std::uint8_t* source, std::size_t length, std::uint8_t* destination, std::size_t& capacity);

}  // namespace gzip

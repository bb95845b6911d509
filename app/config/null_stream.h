// An output stream that takes everything written to it and keeps nothing, under the FusionEngine client's
// published name. The program holds one from start-up to exit.
#pragma once

#include <ostream>
#include <streambuf>

namespace point_one::fusion_engine::common {

namespace detail {
// Accepts every character and drops it, so the stream stays good.
class DiscardingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type character) override { return traits_type::not_eof(character); }
  std::streamsize xsputn(const char_type*, std::streamsize count) override { return count; }
};
}  // namespace detail

// The buffer is a base, not a member, so that it exists before the stream is built on it.
class NullStream : private detail::DiscardingBuffer, public std::ostream {
 public:
  NullStream() : std::ostream(static_cast<detail::DiscardingBuffer*>(this)) {}
};

}  // namespace point_one::fusion_engine::common

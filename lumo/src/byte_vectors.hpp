// Sixteen bytes at a time for the text scanners and for zeroing small blocks, where the processor has SSE2
// (every x86-64 processor does); elsewhere the scanners' byte-wise loops and memset do all the work.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>

#include <utility>

#define LUMO_HAVE_BYTE_VECTORS 1

namespace lumo::byte_vectors {

constexpr size_t kBytes = 16;

inline __m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

// 0xFF in each byte equal to c.
inline __m128i equals(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }

// 0xFF in each byte equal to any of a, b, c, d.
inline __m128i equals_any(__m128i v, char a, char b, char c, char d) {
  return _mm_or_si128(_mm_or_si128(equals(v, a), equals(v, b)), _mm_or_si128(equals(v, c), equals(v, d)));
}

// 0xFF in the first `count` bytes (0-16), 0 in the rest: a window into 16 set bytes followed by 16 clear ones.
inline __m128i first_lanes(size_t count) {
  alignas(kBytes) static constexpr unsigned char kSetThenClear[2 * kBytes] = {
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  return load(kSetThenClear + kBytes - count);
}

// Bit k set when byte k has its top bit set.
inline unsigned top_bits(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }

namespace detail {
template <size_t... I>
inline void store_zeros(char* bytes, std::index_sequence<I...>) {
  const __m128i zeros = _mm_setzero_si128();
  (_mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + I * kBytes), zeros), ...);
}
}  // namespace detail

// Zeroes Size (at least 16) bytes with fixed 16-byte stores, the last one overlapping where Size is no multiple
// of 16: for small blocks of a size known when compiling, where a string instruction's start-up costs more. The
// stores are written out rather than looped, or the compiler turns the loop back into that instruction.
template <size_t Size>
inline void zero(void* p) {
  static_assert(Size >= kBytes, "one store at least");
  char* const bytes = static_cast<char*>(p);
  detail::store_zeros(bytes, std::make_index_sequence<Size / kBytes>{});
  if constexpr (Size % kBytes != 0) detail::store_zeros(bytes + Size - kBytes, std::make_index_sequence<1>{});
}

}  // namespace lumo::byte_vectors

#endif

namespace lumo {

// Up to this size a block of a size known when compiling is zeroed by fixed stores where the processor has them.
constexpr size_t kStoredZeroBytes = 1024;

// Zeroes a block of a size known when compiling: by fixed stores when it is small, by memset otherwise.
template <size_t Size>
inline void zero_block(void* p) {
#if defined(LUMO_HAVE_BYTE_VECTORS)
  if constexpr (Size >= byte_vectors::kBytes && Size <= kStoredZeroBytes) {
    byte_vectors::zero<Size>(p);
    return;
  }
#endif
  std::memset(p, 0, Size);
}

}  // namespace lumo

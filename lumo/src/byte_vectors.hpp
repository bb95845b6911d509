// Sixteen bytes at a time for the text scanners, where the processor has SSE2 (every x86-64 processor does);
// elsewhere the scanners' byte-wise loops do all the work.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstddef>

#define LUMO_HAVE_BYTE_VECTORS 1

namespace lumo::byte_vectors {

constexpr size_t kBytes = 16;

inline __m128i load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

// 0xFF in each byte equal to c.
inline __m128i equals(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }

// 0xFF in each byte equal to any of a, b, c, d.
inline __m128i equals_any(__m128i v, char a, char b, char c, char d) {
  return _mm_or_si128(_mm_or_si128(equals(v, a), equals(v, b)), _mm_or_si128(equals(v, c), equals(v, d)));
}

// Bit k set when byte k has its top bit set.
inline unsigned top_bits(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }

// Zeroes Size (at least 16) bytes with fixed 16-byte stores, the last one overlapping where Size is no multiple
// of 16: for small blocks of a size known when compiling, where a string instruction's start-up costs more.
template <size_t Size>
inline void zero(void* p) {
  static_assert(Size >= kBytes, "one store at least");
  char* const bytes = static_cast<char*>(p);
  const __m128i zeros = _mm_setzero_si128();
  for (size_t i = 0; i + kBytes <= Size; i += kBytes) _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), zeros);
  if (Size % kBytes != 0) _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + Size - kBytes), zeros);
}

}  // namespace lumo::byte_vectors

#endif

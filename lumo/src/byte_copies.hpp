// Copies of byte runs whose length changes from call to call (sentence texts, field texts): fixed-width moves
// and no string instruction, whose start-up costs more than such a short run.
#pragma once

#include "byte_vectors.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lumo {

// Up to this many bytes a copy takes at most two moves.
constexpr size_t kShortRun = 16;

namespace detail {
// Copies n bytes, sizeof(Word) <= n <= 2 sizeof(Word), as a word from each end (the two may overlap).
template <typename Word>
inline void copy_both_ends(char* dst, const char* src, size_t n) {
  Word head{};
  Word tail{};
  std::memcpy(&head, src, sizeof(Word));
  std::memcpy(&tail, src + n - sizeof(Word), sizeof(Word));
  std::memcpy(dst, &head, sizeof(Word));
  std::memcpy(dst + n - sizeof(Word), &tail, sizeof(Word));
}
}  // namespace detail

// Copies n <= 16 bytes with at most two fixed-width moves: no loop whose exit, different for every field, no
// predictor guesses.
inline void copy_short(char* dst, const char* src, size_t n) {
  if (n >= sizeof(uint64_t)) {
    detail::copy_both_ends<uint64_t>(dst, src, n);
  } else if (n >= sizeof(uint32_t)) {
    detail::copy_both_ends<uint32_t>(dst, src, n);
  } else if (n > 0) {
    dst[0] = src[0];
    dst[n / 2] = src[n / 2];
    dst[n - 1] = src[n - 1];
  }
}

// Copies n bytes of non-overlapping runs: 16 at a time, the last move ending exactly at the run's end.
inline void copy_run(char* dst, const char* src, size_t n) {
  if (n <= kShortRun) {
    copy_short(dst, src, n);
    return;
  }
#if defined(LUMO_HAVE_BYTE_VECTORS)
  namespace bv = byte_vectors;
  for (size_t i = 0; i + bv::kBytes < n; i += bv::kBytes) bv::store(dst + i, bv::load(src + i));
  bv::store(dst + n - bv::kBytes, bv::load(src + n - bv::kBytes));
#else
  std::memcpy(dst, src, n);
#endif
}

}  // namespace lumo

// Settings of the program's allocator, which it reads once, at its first allocation (before main).
//
// Huge pages for the heap: a start builds every view, some 18 MB of small blocks that the kernel otherwise
// hands out, zeroed, one 4 KB page fault at a time; those faults were about a fifth of the time to the shown
// window. With 2 MB pages the heap takes a few dozen faults instead of thousands.
#include <jemalloc/jemalloc.h>

#include <cstddef>

extern "C" {
__attribute__((visibility("default"))) const char* malloc_conf = "thp:always,metadata_thp:always";
}

namespace {

constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// The kernel places a huge page only where a mapping covers a whole aligned 2 MB, and newer kernels align a
// mapping so only when its length is a multiple of 2 MB. The main thread's arena otherwise grows its reserve by
// 2.5, 3, 3.5 MB and so on, and the unaligned head of each such mapping is faulted in 4 KB at a time: some 700
// faults a start. Grown one huge page at a time (more only for a larger block), every mapping of that arena is
// aligned.
[[maybe_unused]] const bool mainArenaGrowsByHugePages = [] {
  std::size_t limit = kHugePageBytes;
  return mallctl("arena.0.retain_grow_limit", nullptr, nullptr, &limit, sizeof limit) == 0;
}();

}  // namespace

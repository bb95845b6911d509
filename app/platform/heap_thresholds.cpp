#include "heap_thresholds.h"

#include <malloc.h>

namespace {
// The allocator's own starting value; setting it at all stops the allocator from raising it (and the trim
// threshold with it).
constexpr int kOwnMappingBytes = 128 * 1024;
}  // namespace

void dv::fixHeapThresholds() { mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes); }

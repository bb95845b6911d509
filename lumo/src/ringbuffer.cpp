// The byte ring: mirror-bit indices over twice the capacity, wrapped with a mask. Bytes move in at most two
// spans per call (the storage's end and its start).
#include "lumo_ringbuffer.h"

#include "debug.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kRingNullPointer = "%s returning LUMO_ERROR_EPARM: Null pointer.\n";
constexpr const char* kBadCapacity = "%s returning LUMO_ERROR_EPARM: Bad capacity.\n";

uint64_t used(const LUMO_RingBuffer_T* r) { return (r->write_index - r->read_index) & (r->index_range - 1); }

uint64_t advanced(const LUMO_RingBuffer_T* r, uint64_t index, uint64_t by) {
  return (index + by) & (r->index_range - 1);
}

// Copies `count` bytes (at most the capacity) into the storage from slot `index` on, wrapping at its end.
void store(LUMO_RingBuffer_T* r, uint64_t index, const uint8_t* source, uint64_t count) {
  const uint64_t slot = index & (r->capacity - 1);
  const uint64_t first = std::min(count, r->capacity - slot);
  std::memcpy(r->storage + slot, source, first);
  std::memcpy(r->storage, source + first, count - first);
}

void load(const LUMO_RingBuffer_T* r, uint64_t index, uint8_t* destination, uint64_t count) {
  const uint64_t slot = index & (r->capacity - 1);
  const uint64_t first = std::min(count, r->capacity - slot);
  std::memcpy(destination, r->storage + slot, first);
  std::memcpy(destination + first, r->storage, count - first);
}

bool is_power_of_two(uint64_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

extern "C" {

LUMO_EXPORT int64_t LUMO_RingBuffer_New(LUMO_RingBuffer_T** out, uint64_t capacity) {
  if (!out) return lumo::fail(LUMO_ERROR_EPARM, kRingNullPointer, "LUMO_RingBuffer_New");
  *out = nullptr;
  // Twice the capacity must still be an index.
  if (!is_power_of_two(capacity) || capacity > UINT64_MAX / 2) {
    return lumo::fail(LUMO_ERROR_EPARM, kBadCapacity, "LUMO_RingBuffer_New");
  }
  auto* ring = static_cast<LUMO_RingBuffer_T*>(std::calloc(1, sizeof(LUMO_RingBuffer_T)));
  auto* storage = ring ? static_cast<uint8_t*>(std::calloc(capacity, 1)) : nullptr;
  if (!storage) {
    std::free(ring);
    return lumo::fail(LUMO_ERROR_EPARM, kRingNullPointer, "LUMO_RingBuffer_New");
  }
  ring->storage = storage;
  ring->capacity = capacity;
  ring->index_range = 2 * capacity;
  *out = ring;
  return LUMO_OK;
}

LUMO_EXPORT int64_t LUMO_RingBuffer_Free(LUMO_RingBuffer_T* ring) {
  if (!ring) return lumo::fail(LUMO_ERROR_EPARM, kRingNullPointer, "LUMO_RingBuffer_Free");
  std::free(ring->storage);
  std::free(ring);
  return LUMO_OK;
}

LUMO_EXPORT int64_t LUMO_RingBuffer_Clear(LUMO_RingBuffer_T* ring) {
  if (!ring) return lumo::fail(LUMO_ERROR_EPARM, kRingNullPointer, "LUMO_RingBuffer_Clear");
  ring->read_index = 0;
  ring->write_index = 0;
  return LUMO_OK;
}

LUMO_EXPORT int64_t LUMO_RingBuffer_Isempty(const LUMO_RingBuffer_T* ring) {
  if (!ring) return lumo::fail(LUMO_ERROR_EPARM, kRingNullPointer, "LUMO_RingBuffer_Isempty");
  return ring->read_index == ring->write_index ? 1 : 0;
}

LUMO_EXPORT int64_t LUMO_RingBuffer_Isfull(const LUMO_RingBuffer_T* ring) {
  if (!ring) return lumo::fail(LUMO_ERROR_EPARM, kRingNullPointer, "LUMO_RingBuffer_Isfull");
  return ring->write_index == (ring->read_index ^ ring->capacity) ? 1 : 0;
}

LUMO_EXPORT int64_t LUMO_RingBuffer_Used(const LUMO_RingBuffer_T* ring) {
  if (!ring) return lumo::fail(LUMO_ERROR_EPARM, kRingNullPointer, "LUMO_RingBuffer_Used");
  return static_cast<int64_t>(used(ring));
}

LUMO_EXPORT int64_t LUMO_RingBuffer_Unused(const LUMO_RingBuffer_T* ring) {
  if (!ring) return lumo::fail(LUMO_ERROR_EPARM, kRingNullPointer, "LUMO_RingBuffer_Unused");
  return static_cast<int64_t>(ring->capacity - used(ring));
}

LUMO_EXPORT int64_t LUMO_RingBuffer_Read(LUMO_RingBuffer_T* ring, uint8_t* destination, uint64_t count) {
  if (!ring || !destination) return lumo::fail(LUMO_ERROR_EPARM, kRingNullPointer, "LUMO_RingBuffer_Read");
  const uint64_t n = std::min(count, used(ring));
  if (n == 0) return 0;
  load(ring, ring->read_index, destination, n);
  ring->read_index = advanced(ring, ring->read_index, n);
  return static_cast<int64_t>(n);
}

LUMO_EXPORT int64_t LUMO_RingBuffer_Write(LUMO_RingBuffer_T* ring, const uint8_t* source, uint64_t count) {
  if (!ring || (!source && count > 0)) return lumo::fail(LUMO_ERROR_EPARM, kRingNullPointer, "LUMO_RingBuffer_Write");
  if (count == 0) return 0;
  // Byte by byte, a full ring drops its oldest byte for each new one: what stays is the last `capacity` bytes
  // written, and once the room ran out the read index ends `capacity` behind the write index. Index sums wrap
  // modulo 2^64, which the power-of-two index range divides.
  const bool overflow = count > ring->capacity - used(ring);
  const uint64_t kept = std::min(count, ring->capacity);
  store(ring, advanced(ring, ring->write_index, count - kept), source + (count - kept), kept);
  ring->write_index = advanced(ring, ring->write_index, count);
  if (overflow) ring->read_index = ring->write_index ^ ring->capacity;
  return static_cast<int64_t>(count);
}

}  // extern "C"

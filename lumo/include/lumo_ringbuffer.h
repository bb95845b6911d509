/* lumo byte ring: a first-in first-out store of a fixed power-of-two capacity that never refuses a write; when
 * it is full, each further byte replaces the oldest one. A ring is used by one thread at a time (or under the
 * caller's lock). */
#ifndef LUMO_RINGBUFFER_H
#define LUMO_RINGBUFFER_H

#include "lumo_base.h"

LUMO_BEGIN_DECLS

/* Both indices run over twice the capacity; the bit of value `capacity` in an index tells a full ring
 * (write == read ^ capacity) from an empty one (write == read). */
typedef struct LUMO_RingBuffer_T {
  uint8_t* storage;     /* capacity bytes, zero-filled at creation */
  uint64_t capacity;    /* a power of two */
  uint64_t index_range; /* 2 * capacity */
  uint64_t read_index;  /* the oldest stored byte */
  uint64_t write_index; /* where the next byte goes */
} LUMO_RingBuffer_T;

/* Every function returns LUMO_OK, a count or a 1/0 answer; LUMO_ERROR_EPARM for a NULL ring or buffer. */

/* Allocates a ring of `capacity` bytes (a power of two, at least 1) into *out. LUMO_ERROR_EPARM, with *out
 * set to NULL, for another capacity or when memory runs out. */
LUMO_EXPORT int64_t LUMO_RingBuffer_New(LUMO_RingBuffer_T** out, uint64_t capacity);
LUMO_EXPORT int64_t LUMO_RingBuffer_Free(LUMO_RingBuffer_T* ring);
/* Forgets every stored byte. */
LUMO_EXPORT int64_t LUMO_RingBuffer_Clear(LUMO_RingBuffer_T* ring);
LUMO_EXPORT int64_t LUMO_RingBuffer_Isempty(const LUMO_RingBuffer_T* ring);
LUMO_EXPORT int64_t LUMO_RingBuffer_Isfull(const LUMO_RingBuffer_T* ring);
LUMO_EXPORT int64_t LUMO_RingBuffer_Used(const LUMO_RingBuffer_T* ring);
LUMO_EXPORT int64_t LUMO_RingBuffer_Unused(const LUMO_RingBuffer_T* ring);
/* Moves up to `count` of the oldest bytes into `destination`, oldest first; returns how many. */
LUMO_EXPORT int64_t LUMO_RingBuffer_Read(LUMO_RingBuffer_T* ring, uint8_t* destination, uint64_t count);
/* Appends `count` bytes, replacing the oldest ones when full; returns `count`. A NULL source is refused
 * unless `count` is 0. */
LUMO_EXPORT int64_t LUMO_RingBuffer_Write(LUMO_RingBuffer_T* ring, const uint8_t* source, uint64_t count);

LUMO_END_DECLS

#endif

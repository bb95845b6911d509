#include "rtcm_framer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "lumo_base.h"

namespace {

constexpr uint8_t kFramerPreamble = 0xD3;
constexpr uint32_t kFramerHeaderBytes = 3;  // preamble, 6 reserved bits and the 10-bit payload length
constexpr uint32_t kFramerCrcBytes = 3;
constexpr size_t kFramerOverhead = kFramerHeaderBytes + kFramerCrcBytes;
constexpr uint32_t kFramerLengthMask = 0x3FF;
constexpr size_t kFramerLargestFrame = 1029;     // the largest 10-bit length and the overhead
constexpr size_t kFramerMessageNumberBytes = 2;  // the 12-bit number needs two payload bytes
constexpr size_t kFramerAlignment = 4;
constexpr size_t kFramerMinimumCapacity = 6;  // what a lent buffer, or a new one of that size, must hold
constexpr size_t kFramerMinimumOwnCapacity = 3;
constexpr size_t kFramerOwnSlack = 3;
constexpr size_t kFramerMaximumCapacity = 0x7FFFFFFF;
constexpr int kFramerByteBits = 8;
constexpr int kFramerNibbleBits = 4;

// A buffer of its own is already aligned, so the framer can free the very address it works at.
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ % kFramerAlignment == 0, "new[] aligns to the framer's boundary");

uint8_t* allocateFramerBuffer(size_t bytes) { return new (std::nothrow) uint8_t[bytes]; }

}  // namespace

namespace point_one::rtcm {

RTCMFramer::RTCMFramer(void* lent, size_t capacity_bytes) {
  if (lent != nullptr) {
    SetBuffer(lent, capacity_bytes);
  } else if (capacity_bytes >= kFramerMinimumOwnCapacity) {
    const size_t bytes = std::min(capacity_bytes + kFramerOwnSlack, kFramerMaximumCapacity);
    buffer = allocateFramerBuffer(bytes);
    managedBuffer = buffer != nullptr;
    capacity = buffer != nullptr ? static_cast<uint32_t>(bytes) : 0;
  }
}

RTCMFramer::~RTCMFramer() { ClearManagedBuffer(); }

void RTCMFramer::SetBuffer(void* lent, size_t capacity_bytes) {
  if (capacity_bytes < kFramerMinimumCapacity) return;
  const size_t bytes = std::min(capacity_bytes, kFramerMaximumCapacity);
  ClearManagedBuffer();
  Reset();
  if (lent == nullptr) {
    buffer = allocateFramerBuffer(bytes);
    managedBuffer = buffer != nullptr;
    capacity = buffer != nullptr ? static_cast<uint32_t>(bytes) : 0;
    return;
  }
  const auto address = reinterpret_cast<uintptr_t>(lent);
  const size_t skipped = (kFramerAlignment - address % kFramerAlignment) % kFramerAlignment;
  buffer = static_cast<uint8_t*>(lent) + skipped;
  capacity = static_cast<uint32_t>(bytes - skipped);
}

void RTCMFramer::ClearManagedBuffer() {
  if (!managedBuffer) return;
  delete[] buffer;
  buffer = nullptr;
  capacity = 0;
  managedBuffer = false;
}

void RTCMFramer::Reset() {
  state = kWaitingForPreamble;
  nextByteIndex = 0;
  currentFrameSize = 0;
  errorCount = 0;
  decodedCount = 0;
}

size_t RTCMFramer::OnData(const uint8_t* data, size_t length) {
  if (buffer == nullptr) return 0;
  size_t accepted = 0;
  for (size_t i = 0; i < length; ++i) {
    buffer[nextByteIndex++] = data[i];
    const int32_t result = OnByte(false);
    if (result > 0) {
      accepted += static_cast<size_t>(result);
      nextByteIndex = 0;
    } else if (result < 0 && nextByteIndex > 0) {
      accepted += Resync();
    }
  }
  return accepted;
}

int32_t RTCMFramer::OnByte(bool) {
  if (buffer == nullptr || nextByteIndex == 0) return 0;
  switch (state) {
    case kWaitingForPreamble:
      if (buffer[nextByteIndex - 1] == kFramerPreamble) {
        state = kReadingHeader;
      } else {
        --nextByteIndex;
      }
      return 0;
    case kReadingHeader: {
      if (nextByteIndex < kFramerHeaderBytes) return 0;
      currentFrameSize = (((uint32_t{buffer[1]} << kFramerByteBits) | buffer[2]) & kFramerLengthMask) + kFramerOverhead;
      if (currentFrameSize > capacity || currentFrameSize > kFramerLargestFrame) {
        ++errorCount;
        state = kWaitingForPreamble;
        return -1;
      }
      state = kReadingFrame;
      return 0;
    }
    case kReadingFrame: {
      if (nextByteIndex < currentFrameSize) return 0;
      const size_t covered = currentFrameSize - kFramerCrcBytes;
      uint32_t carried = 0;
      for (size_t i = covered; i < currentFrameSize; ++i) carried = (carried << kFramerByteBits) | buffer[i];
      state = kWaitingForPreamble;
      if (LUMO_CRC24q(buffer, static_cast<int>(covered)) != carried) {
        ++errorCount;
        return -1;
      }
      ++decodedCount;
      // An empty frame's two bytes after the header are its CRC, not a message number.
      const uint16_t number =
          currentFrameSize >= kFramerOverhead + kFramerMessageNumberBytes
              ? static_cast<uint16_t>((buffer[3] << kFramerNibbleBits) | (buffer[4] >> kFramerNibbleBits))
              : 0;
      if (messageCallback != nullptr) messageCallback(number, buffer, currentFrameSize);
      return static_cast<int32_t>(currentFrameSize);
    }
    default:
      Reset();
      return -1;
  }
}

uint32_t RTCMFramer::Resync() {
  uint32_t held = nextByteIndex;
  state = kWaitingForPreamble;
  nextByteIndex = 0;
  uint32_t accepted = 0;
  for (uint32_t p = 1; p < held;) {
    if (state == kWaitingForPreamble) {
      if (buffer[p] != kFramerPreamble) {
        ++p;
        continue;
      }
      std::memmove(buffer, buffer + p, held - p);
      held -= p;
      p = 0;
    }
    nextByteIndex = p + 1;
    const int32_t result = OnByte(true);
    if (state != kWaitingForPreamble) {
      ++p;
      continue;
    }
    // A frame ended: go on after an accepted one, or from the byte after a rejected one's preamble.
    if (result > 0) {
      accepted += static_cast<uint32_t>(result);
      p = static_cast<uint32_t>(result);
    } else {
      p = 1;
    }
    nextByteIndex = 0;
  }
  return accepted;
}

}  // namespace point_one::rtcm

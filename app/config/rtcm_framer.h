// Cuts RTCM 3 frames out of a byte stream and checks their CRC-24Q, under the FusionEngine client's published
// names. The framer works in a buffer lent by its owner (never freed here) or one of its own (freed here); a
// frame longer than the buffer is rejected at its header. A rejected frame only raises the error count, and the
// bytes held are searched again for frames from the one after its preamble. One thread at a time feeds it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fusion_export.h"

namespace point_one::rtcm {

class RTCMFramer {
 public:
  // Called for every frame whose CRC matches, with its message number (0 when the payload is too short to
  // hold one) and the frame from its preamble to its CRC, which lives only during the call.
  using MessageCallback = void (*)(uint16_t message_number, const void* frame, size_t frame_length);

  // With a buffer, as SetBuffer. Without one (null), from a capacity of 3 bytes on, a buffer of its own of 3
  // bytes more; below that no buffer, and OnData frames nothing.
  FUSION_EXPORT RTCMFramer(void* buffer, size_t capacity_bytes);
  // Frees a buffer of its own.
  FUSION_EXPORT ~RTCMFramer();
  RTCMFramer(const RTCMFramer&) = delete;
  RTCMFramer& operator=(const RTCMFramer&) = delete;

  // Works in `buffer` from its first 4-byte boundary on, or without one (null) in one of its own of that
  // capacity; starts afresh with both counts at 0. A capacity below 6 changes nothing.
  FUSION_EXPORT void SetBuffer(void* buffer, size_t capacity_bytes);
  // Takes `length` bytes; returns the bytes of the frames accepted meanwhile.
  FUSION_EXPORT size_t OnData(const uint8_t* data, size_t length);
  // Drops a partial frame and sets both counts to 0.
  FUSION_EXPORT void Reset();

  void SetMessageCallback(MessageCallback callback) { messageCallback = callback; }
  uint32_t GetNumDecodedMessages() const { return decodedCount; }
  uint32_t GetNumErrors() const { return errorCount; }

 private:
  enum State : uint32_t { kWaitingForPreamble = 0, kReadingHeader = 1, kReadingFrame = 2 };

  // Goes on with the byte just stored: the size of a frame it completed and accepted, -1 when it made a frame
  // rejected, else 0. The framer writes no diagnostics, quiet or not.
  FUSION_EXPORT int32_t OnByte(bool quiet);
  // After a rejected frame, searches the bytes held from the second on; returns the bytes of the frames
  // accepted there. A frame still incomplete at their end stays held.
  FUSION_EXPORT uint32_t Resync();
  FUSION_EXPORT void ClearManagedBuffer();

  MessageCallback messageCallback = nullptr;
  bool managedBuffer = false;
  uint8_t* buffer = nullptr;
  uint32_t capacity = 0;
  uint32_t state = kWaitingForPreamble;
  uint32_t nextByteIndex = 0;
  size_t currentFrameSize = 0;
  uint32_t errorCount = 0;
  uint32_t decodedCount = 0;
};

}  // namespace point_one::rtcm

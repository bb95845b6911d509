// The CRC-32 that every FusionEngine message carries (IEEE 802.3, reflected), under the client's published
// names. Safe from any thread: its table is built once, on first use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fusion_export.h"

namespace point_one::fusion_engine::messages {

// The CRC-32 of `length` bytes, continuing from `initial_value` (0 starts a new one): passing a result back
// continues the same CRC over more bytes. No bytes give `initial_value`.
FUSION_EXPORT uint32_t CalculateCRC(const void* buffer, size_t length, uint32_t initial_value);

// The CRC a whole message carries: over its bytes from offset 8, the rest of its header and the payload whose
// size the header holds at offset 16. The buffer must hold that whole message.
FUSION_EXPORT uint32_t CalculateCRC(const void* buffer);

}  // namespace point_one::fusion_engine::messages

#include "receive_reserve.h"

#include <cstring>

void ReceiveReserve::append(const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t end = head + held;  // one past the newest byte, counted from the first block's start
    if (end == blocks.size() * kBlockSize) blocks.emplace_back(new char[kBlockSize]);
    const std::size_t offset = end % kBlockSize;
    const std::size_t piece = std::min(size, kBlockSize - offset);
    std::memcpy(blocks.back().get() + offset, data, piece);
    held += piece;
    data += piece;
    size -= piece;
  }
}

void ReceiveReserve::clear() {
  blocks.clear();
  head = 0;
  held = 0;
}

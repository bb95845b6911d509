// Received bytes that wait beyond the serial port's receive ring while the ring cannot take them: in order, in
// blocks taken from the heap as bytes come and given back as they leave, so that a port that keeps up holds
// none. Its user guards it and bounds it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>

class ReceiveReserve {
 public:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;

  std::size_t size() const { return held; }
  void append(const char* data, std::size_t size);
  // Hands the oldest bytes, at most `most`, to `take(data, size)` in one or more pieces and lets them go;
  // returns how many.
  template <typename Take>
  std::size_t takeFront(std::size_t most, Take&& take);
  void clear();

 private:
  std::deque<std::unique_ptr<char[]>> blocks;  // no block past the one the newest byte is in
  std::size_t head = 0;                        // where the oldest byte lies in the first block
  std::size_t held = 0;
};

template <typename Take>
std::size_t ReceiveReserve::takeFront(std::size_t most, Take&& take) {
  std::size_t taken = 0;
  while (taken < most && held > 0) {
    const std::size_t piece = std::min({most - taken, held, kBlockSize - head});
    take(blocks.front().get() + head, piece);
    head += piece;
    held -= piece;
    taken += piece;
    if (head == kBlockSize || held == 0) {
      blocks.pop_front();
      head = 0;
    }
  }
  return taken;
}

#include "deviation_fixes.h"

#include <cmath>

namespace {
constexpr double kFullTurn = 2 * M_PI;
}  // namespace

void DeviationFixes::append(double east, double north, double latitude, double longitude) {
  if (m_size == 0) {
    m_baseLatitude = latitude;
    m_baseLongitude = longitude;
  }
  if (m_size == static_cast<int>(m_blocks.size()) * kBlockFixes) {
    m_blocks.push_back(std::make_unique<Block>());
  }
  // A fix across the date line from the first stays a small offset, not one of nearly a full turn.
  const double longitudeOffset = std::remainder(longitude - m_baseLongitude, kFullTurn);
  (*m_blocks[static_cast<std::size_t>(m_size / kBlockFixes)])[m_size % kBlockFixes] =
      Fix{static_cast<float>(east), static_cast<float>(north), static_cast<float>(latitude - m_baseLatitude),
          static_cast<float>(longitudeOffset)};
  ++m_size;
}

void DeviationFixes::clear() {
  m_blocks.clear();
  m_blocks.shrink_to_fit();
  m_size = 0;
}

std::size_t DeviationFixes::heldBytes() const {
  return m_blocks.size() * sizeof(Block) + m_blocks.capacity() * sizeof(m_blocks[0]);
}

// The fixes of one quality as the deviation map keeps them. The map keeps every fix until it is cleared, and a
// receiver can give thousands a second, so each fix costs only the four numbers the map uses: east and north
// (metres from the map's origin; what it draws) and latitude and longitude (what the CEP measures), in single
// precision, the latitude and longitude as offsets from the first fix the store took since it was emptied. At
// the sizes a deviation map spans that keeps well under a millimetre. The fixes lie in fixed blocks, so a
// growing store never moves what it holds or leaves half of a doubled array unused.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

class DeviationFixes {
 public:
  static constexpr int kBlockFixes = 4096;

  // East and north in metres; latitude and longitude in radians.
  void append(double east, double north, double latitude, double longitude);
  void clear();

  int size() const { return m_size; }
  bool isEmpty() const { return m_size == 0; }
  double east(int index) const { return at(index).east; }
  double north(int index) const { return at(index).north; }
  double latitude(int index) const { return m_baseLatitude + at(index).latitude; }
  double longitude(int index) const { return m_baseLongitude + at(index).longitude; }
  // Memory the fixes take, their blocks' list included.
  std::size_t heldBytes() const;

 private:
  struct Fix {
    float east, north, latitude, longitude;
  };
  using Block = std::array<Fix, kBlockFixes>;

  const Fix& at(int index) const {
    return (*m_blocks[static_cast<std::size_t>(index / kBlockFixes)])[index % kBlockFixes];
  }

  std::vector<std::unique_ptr<Block>> m_blocks;
  int m_size = 0;
  double m_baseLatitude = 0, m_baseLongitude = 0;
};

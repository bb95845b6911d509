// The header and the three masks that open every MSM (MSM1 to MSM7), read by the field rule.
#pragma once

#include "lumo_rtcm3_msm.h"
#include "rtcm3_field_reader.hpp"

#include <cstring>

namespace lumo::rtcm3 {

constexpr int kMsmSatMaskBits = LUMO_RTCM3_MSM_MAX_SATS;
constexpr int kMsmSigMaskBits = LUMO_RTCM3_MSM_MAX_SIGS;
constexpr int kMsmTooManyCells = -1;

// A run of records read column by column: every row of a table is read for all items before the next row.
template <typename T>
struct Items {
  T* const* data;
  int count;
  T* const* begin() const { return data; }
  T* const* end() const { return data + count; }
};

// Writes the 1-based positions of the set bits of a mask read MSB first; returns how many.
inline int mask_positions(uint64_t mask, int bits, uint8_t* out) {
  constexpr int kWordBits = 64;
  // Left-aligned, so the count of leading zeros is the position of the next set bit; one step per set bit.
  uint64_t rest = bits > 0 && bits <= kWordBits ? mask << (kWordBits - bits) : 0;
  int n = 0;
  while (rest != 0) {
    const int position = __builtin_clzll(rest);
    out[n++] = static_cast<uint8_t>(position + 1);
    rest &= ~(uint64_t{1} << (kWordBits - 1 - position));
  }
  return n;
}

// Reads the header fields, the satellite and signal masks and the cell mask into a zeroed record with the
// members of LUMO_RTCM3_MSM_RECORD (header fields, sat_id, sig_id, cell_mask, sat_num, sig_num, cell_index).
// Returns the number of set cells; 0 with empty masks when the frame is too short for them; kMsmTooManyCells
// when the satellites times the signals exceed LUMO_RTCM3_MSM_MAX_CELLS (the ids and counts are kept, no cell
// mask).
// Flattened: the field reads inline here, as they do in the columns (every MSM frame goes through this).
template <typename Record>
[[gnu::flatten]] int read_msm_header(Record* record, FieldReader& reader) {
  LUMO_RTCM3_MSM_HEADER_FIELDS(LUMO_RTCM3_READ_ROW)
  uint64_t sat_mask = 0;
  uint64_t sig_mask = 0;
  if (!reader.read_bits(kMsmSatMaskBits, sat_mask) || !reader.read_bits(kMsmSigMaskBits, sig_mask)) return 0;
  record->sat_num = static_cast<uint8_t>(mask_positions(sat_mask, kMsmSatMaskBits, record->sat_id));
  record->sig_num = static_cast<uint8_t>(mask_positions(sig_mask, kMsmSigMaskBits, record->sig_id));
  const int cells = record->sat_num * record->sig_num;
  if (cells > LUMO_RTCM3_MSM_MAX_CELLS) return kMsmTooManyCells;

  uint64_t cell_bits = 0;
  if (cells > 0 && !reader.read_bits(cells, cell_bits)) {
    std::memset(record->sat_id, 0, sizeof(record->sat_id));
    std::memset(record->sig_id, 0, sizeof(record->sig_id));
    record->sat_num = 0;
    record->sig_num = 0;
    return 0;
  }
  // Without a branch per cell, whose outcome the mask's bits make a coin toss: an unset cell's index is
  // written as 0, which the zeroed record already holds.
  int set_cells = 0;
  for (int i = 0; i < cells; ++i) {
    const int set = static_cast<int>((cell_bits >> (cells - 1 - i)) & 1u);
    record->cell_mask[i] = static_cast<uint8_t>(set);
    record->cell_index[i] = static_cast<uint8_t>(set_cells * set);
    set_cells += set;
  }
  return set_cells;
}

}  // namespace lumo::rtcm3

// Reads one table row as a column: the field of every item in turn (`items` and `reader` in scope).
#define LUMO_MSM_READ_COLUMN(type, name, bits, kind, scale, rule)                                     \
  reader.read_column(                                                                                 \
      items, [](auto* item) -> auto& { return item->name; }, LUMO_RTCM3_FORMAT(bits, kind, scale, rule));

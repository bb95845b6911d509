// Test helper: RTCM 3 frames built from the parsers' own field tables, every field in table order with the
// raw value given by name (0 for the others), and MSM frames of any kind from their column tables.
#pragma once

#include "lumo_rtcm3_ephemeris.h"
#include "lumo_rtcm3_msm.h"
#include "lumo_rtcm3_station.h"
#include "rtcm3_frames.hpp"
#include "rtcm_decoder.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rtcm3_test {

using Raw = std::map<std::string, int64_t>;

inline int64_t raw_of(const Raw& values, const char* name) {
  const auto it = values.find(name);
  return it == values.end() ? 0 : it->second;
}

// Sign-magnitude bits of a value (the GLONASS message's signed fields).
inline int64_t sign_magnitude(int64_t value, int bits) {
  return value < 0 ? (int64_t{1} << (bits - 1)) | -value : value;
}

#define RTCM3_TEST_READ_AGAIN_ALWAYS false
#define RTCM3_TEST_READ_AGAIN_PEEK true
#define RTCM3_TEST_READ_AGAIN_ABSENT_IF(raw) false
// Puts one table row, unless the parser reads it again from the bits of the next row.
#define RTCM3_TEST_PUT(type, name, bits, kind, scale, rule) \
  if (!RTCM3_TEST_READ_AGAIN_##rule) f.put(bits, static_cast<uint64_t>(raw_of(values, #name)));

#define RTCM3_TEST_TABLE_FRAME(n)                       \
  inline Bytes frame_##n(const Raw& values) {           \
    FrameBuilder f(n);                                  \
    LUMO_RTCM3_##n##_FIELDS(RTCM3_TEST_PUT) return f.frame(); \
  }
RTCM3_TEST_TABLE_FRAME(1005)
RTCM3_TEST_TABLE_FRAME(1006)
RTCM3_TEST_TABLE_FRAME(1019)
RTCM3_TEST_TABLE_FRAME(1020)
RTCM3_TEST_TABLE_FRAME(1042)
RTCM3_TEST_TABLE_FRAME(1044)
RTCM3_TEST_TABLE_FRAME(1045)
RTCM3_TEST_TABLE_FRAME(1046)
#undef RTCM3_TEST_TABLE_FRAME

// An MSM: header fields by name, satellites and signals by mask position, the cell mask satellite-major, and
// per column the raw value of every satellite or set cell.
struct Msm {
  uint32_t msg = 1074;
  Raw header;
  std::vector<int> sats;
  std::vector<int> sigs;
  std::vector<int> cells;  // 0/1 per satellite and signal
  std::map<std::string, std::vector<int64_t>> columns;
};

#define RTCM3_TEST_PUT_COLUMN(type, name, bits, kind, scale, rule) \
  for (int64_t v : m.columns.at(#name)) f.put(bits, static_cast<uint64_t>(v));

inline Bytes msm_frame(const Msm& m) {
  FrameBuilder f(m.msg);
  const Raw& values = m.header;
  LUMO_RTCM3_MSM_HEADER_FIELDS(RTCM3_TEST_PUT)
  uint64_t sat_mask = 0;
  uint64_t sig_mask = 0;
  for (int s : m.sats) sat_mask |= uint64_t{1} << (64 - s);
  for (int s : m.sigs) sig_mask |= uint64_t{1} << (32 - s);
  f.put(64, sat_mask).put(32, sig_mask);
  for (int c : m.cells) f.put(1, static_cast<uint64_t>(c));
  switch (m.msg % 10) {
    case 1: LUMO_MSM_LEGACY_SAT_FIELDS(RTCM3_TEST_PUT_COLUMN) LUMO_MSM1_CELL_FIELDS(RTCM3_TEST_PUT_COLUMN) break;
    case 2: LUMO_MSM_LEGACY_SAT_FIELDS(RTCM3_TEST_PUT_COLUMN) LUMO_MSM2_CELL_FIELDS(RTCM3_TEST_PUT_COLUMN) break;
    case 3: LUMO_MSM_LEGACY_SAT_FIELDS(RTCM3_TEST_PUT_COLUMN) LUMO_MSM3_CELL_FIELDS(RTCM3_TEST_PUT_COLUMN) break;
    case 4: LUMO_RTCM3_MSM4_SAT_FIELDS(RTCM3_TEST_PUT_COLUMN) LUMO_RTCM3_MSM4_CELL_FIELDS(RTCM3_TEST_PUT_COLUMN) break;
    case 5: LUMO_MSM5_SAT_FIELDS(RTCM3_TEST_PUT_COLUMN) LUMO_MSM5_CELL_FIELDS(RTCM3_TEST_PUT_COLUMN) break;
    case 6: LUMO_MSM6_SAT_FIELDS(RTCM3_TEST_PUT_COLUMN) LUMO_MSM6_CELL_FIELDS(RTCM3_TEST_PUT_COLUMN) break;
    default: LUMO_RTCM3_MSM7_SAT_FIELDS(RTCM3_TEST_PUT_COLUMN) LUMO_RTCM3_MSM7_CELL_FIELDS(RTCM3_TEST_PUT_COLUMN) break;
  }
  return f.frame();
}

#undef RTCM3_TEST_PUT_COLUMN

}  // namespace rtcm3_test

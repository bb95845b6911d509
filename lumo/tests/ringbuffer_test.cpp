#include "debug_capture.hpp"
#include "lumo_ringbuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes run(uint8_t first, uint8_t last) {
  Bytes out;
  for (int b = first; b <= last; ++b) out.push_back(static_cast<uint8_t>(b));
  return out;
}

// One step of a case: write bytes, read up to n and expect bytes back, clear; then the ring's four answers.
struct Step {
  enum Kind { kWrite, kRead, kClear } kind;
  Bytes bytes;    // written, or expected from the read
  uint64_t n;     // asked of the read
  int64_t empty, full, used;
};

struct RingCase {
  const char* legend;
  uint64_t capacity;
  std::vector<Step> steps;
};

TEST(RingBuffer, EdgeCases) {
  const RingCase cases[] = {
      {"new ring", 8, {{Step::kClear, {}, 0, 1, 0, 0}}},
      {"eight into eight, read back", 8,
       {{Step::kWrite, run(1, 8), 0, 0, 1, 8}, {Step::kRead, run(1, 8), 8, 1, 0, 0}}},
      {"ten into eight keeps the last eight", 8,
       {{Step::kWrite, run(1, 10), 0, 0, 1, 8}, {Step::kRead, run(3, 10), 8, 1, 0, 0}}},
      {"overflow across two writes", 8,
       {{Step::kWrite, run(1, 6), 0, 0, 0, 6},
        {Step::kWrite, run(7, 11), 0, 0, 1, 8},
        {Step::kRead, run(4, 11), 20, 1, 0, 0}}},
      {"a read asks for more than is stored", 8,
       {{Step::kWrite, run(1, 3), 0, 0, 0, 3}, {Step::kRead, run(1, 3), 10, 1, 0, 0}}},
      {"read of 0 and read of an empty ring", 8,
       {{Step::kRead, {}, 4, 1, 0, 0}, {Step::kWrite, run(1, 2), 0, 0, 0, 2}, {Step::kRead, {}, 0, 0, 0, 2}}},
      {"write of 0 changes nothing", 8, {{Step::kWrite, {}, 0, 1, 0, 0}}},
      {"clear forgets everything", 8,
       {{Step::kWrite, run(1, 10), 0, 0, 1, 8}, {Step::kClear, {}, 0, 1, 0, 0}, {Step::kRead, {}, 8, 1, 0, 0},
        {Step::kWrite, run(20, 21), 0, 0, 0, 2}, {Step::kRead, run(20, 21), 8, 1, 0, 0}}},
      {"capacity 1 holds the last byte", 1,
       {{Step::kWrite, run(1, 1), 0, 0, 1, 1}, {Step::kWrite, run(5, 7), 0, 0, 1, 1},
        {Step::kRead, run(7, 7), 4, 1, 0, 0}}},
      {"a write far larger than the ring", 4,
       {{Step::kWrite, run(1, 2), 0, 0, 0, 2}, {Step::kWrite, run(10, 200), 0, 0, 1, 4},
        {Step::kRead, run(197, 200), 4, 1, 0, 0}}},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.legend);
    LUMO_RingBuffer_T* ring = nullptr;
    ASSERT_EQ(LUMO_RingBuffer_New(&ring, c.capacity), LUMO_OK);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Step& s = c.steps[i];
      if (s.kind == Step::kWrite) {
        EXPECT_EQ(LUMO_RingBuffer_Write(ring, s.bytes.data(), s.bytes.size()), static_cast<int64_t>(s.bytes.size()));
      } else if (s.kind == Step::kRead) {
        Bytes got(s.n + 1, 0xEE);
        const int64_t n = LUMO_RingBuffer_Read(ring, got.data(), s.n);
        ASSERT_GE(n, 0);
        EXPECT_EQ(Bytes(got.begin(), got.begin() + n), s.bytes);
        EXPECT_EQ(got[n], 0xEE);  // nothing beyond the bytes read
      } else {
        EXPECT_EQ(LUMO_RingBuffer_Clear(ring), LUMO_OK);
      }
      EXPECT_EQ(LUMO_RingBuffer_Isempty(ring), s.empty);
      EXPECT_EQ(LUMO_RingBuffer_Isfull(ring), s.full);
      EXPECT_EQ(LUMO_RingBuffer_Used(ring), s.used);
      EXPECT_EQ(LUMO_RingBuffer_Unused(ring), static_cast<int64_t>(c.capacity) - s.used);
    }
    EXPECT_EQ(LUMO_RingBuffer_Free(ring), LUMO_OK);
  }
}

TEST(RingBuffer, IndicesWrapPastTwiceTheCapacity) {
  LUMO_RingBuffer_T* ring = nullptr;
  ASSERT_EQ(LUMO_RingBuffer_New(&ring, 8), LUMO_OK);
  uint8_t next_in = 0;
  uint8_t next_out = 0;
  auto put = [&](uint64_t n) {
    for (uint64_t i = 0; i < n; ++i, ++next_in) ASSERT_EQ(LUMO_RingBuffer_Write(ring, &next_in, 1), 1);
  };
  put(5);  // a backlog, so that the ring runs between 5 and 8 bytes full
  for (int round = 0; round < 40; ++round) {  // 120 bytes through a ring of 8, three at a time
    put(3);
    ASSERT_EQ(LUMO_RingBuffer_Used(ring), 8);
    uint8_t out[3];
    ASSERT_EQ(LUMO_RingBuffer_Read(ring, out, 3), 3);
    for (uint8_t b : out) ASSERT_EQ(b, next_out++) << "round " << round;
    ASSERT_EQ(LUMO_RingBuffer_Used(ring), 5);
    ASSERT_LT(ring->write_index, 16u);
    ASSERT_LT(ring->read_index, 16u);
  }
  LUMO_RingBuffer_Free(ring);
}

TEST(RingBuffer, RejectsNullPointersAndBadCapacities) {
  DebugCapture debug;
  LUMO_RingBuffer_T* ring = reinterpret_cast<LUMO_RingBuffer_T*>(0x1);
  for (uint64_t capacity : {uint64_t{0}, uint64_t{6}, uint64_t{1} << 63}) {
    EXPECT_EQ(LUMO_RingBuffer_New(&ring, capacity), LUMO_ERROR_EPARM) << capacity;
    EXPECT_EQ(ring, nullptr);
    EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM: Bad capacity.\n");
    EXPECT_EQ(debug.name(), "LUMO_RingBuffer_New");
  }

  uint8_t byte = 0;
  struct Call {
    const char* name;
    std::function<int64_t()> run;
  };
  const Call calls[] = {
      {"LUMO_RingBuffer_New", [] { return LUMO_RingBuffer_New(nullptr, 8); }},
      {"LUMO_RingBuffer_Free", [] { return LUMO_RingBuffer_Free(nullptr); }},
      {"LUMO_RingBuffer_Clear", [] { return LUMO_RingBuffer_Clear(nullptr); }},
      {"LUMO_RingBuffer_Isempty", [] { return LUMO_RingBuffer_Isempty(nullptr); }},
      {"LUMO_RingBuffer_Isfull", [] { return LUMO_RingBuffer_Isfull(nullptr); }},
      {"LUMO_RingBuffer_Used", [] { return LUMO_RingBuffer_Used(nullptr); }},
      {"LUMO_RingBuffer_Unused", [] { return LUMO_RingBuffer_Unused(nullptr); }},
      {"LUMO_RingBuffer_Read", [&] { return LUMO_RingBuffer_Read(nullptr, &byte, 1); }},
      {"LUMO_RingBuffer_Write", [&] { return LUMO_RingBuffer_Write(nullptr, &byte, 1); }},
  };
  for (const Call& c : calls) {
    EXPECT_EQ(c.run(), LUMO_ERROR_EPARM) << c.name;
    EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM: Null pointer.\n");
    EXPECT_EQ(debug.name(), c.name);
  }

  ASSERT_EQ(LUMO_RingBuffer_New(&ring, 8), LUMO_OK);
  const uint8_t stored[2] = {1, 2};
  LUMO_RingBuffer_Write(ring, stored, 2);
  EXPECT_EQ(LUMO_RingBuffer_Read(ring, nullptr, 1), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_RingBuffer_Read");
  EXPECT_EQ(LUMO_RingBuffer_Write(ring, nullptr, 3), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM: Null pointer.\n");
  EXPECT_EQ(debug.name(), "LUMO_RingBuffer_Write");
  EXPECT_EQ(LUMO_RingBuffer_Write(ring, nullptr, 0), 0);
  EXPECT_EQ(LUMO_RingBuffer_Used(ring), 2);  // the refused calls changed nothing
  LUMO_RingBuffer_Free(ring);
}

}  // namespace

// MSM4/MSM7 parsing and regrouping on built frames (the recorded MSM7 frames are checked value by value in
// rtcm3_values_test.cpp). Run under the sanitizer build, these also show that parse, regroup and clear leak
// nothing.
#include "debug_capture.hpp"
#include "lumo_rtcm3_msm.h"
#include "rtcm3_frames.hpp"
#include "rtcm3_stream.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using rtcm3_test::Bytes;
using rtcm3_test::FrameBuilder;

// Header and masks; satellites and signals by their 1-based mask positions, cells satellite-major.
FrameBuilder msm(uint32_t msg, const std::vector<int>& sats, const std::vector<int>& sigs,
                 const std::vector<int>& cells) {
  return rtcm3_test::msm_frame(msg, sats, sigs, cells);
}

template <typename Record, typename Parser>
int parse(Parser parser, Record& r, const Bytes& frame) {
  LUMO_RTCM3_MSG_Base_T base;
  EXPECT_EQ(LUMO_Get_RTCM3_Base(&base, frame.data(), static_cast<uint16_t>(frame.size())), LUMO_OK);
  return parser(&r, &base, frame.data(), static_cast<uint16_t>(frame.size()));
}

template <typename T>
const T& at(const LUMO_List_T& list, uint64_t i) {
  void* element = nullptr;
  LUMO_List_At(&list, i, &element);
  return *static_cast<const T*>(element);
}

// Satellites 1 and 3, signals 2 and 15, cells 1 0 1 1; MSM4 data with some invalid values.
Bytes msm4_example() {
  FrameBuilder f = msm(1074, {1, 3}, {2, 15}, {1, 0, 1, 1});
  f.put(8, 255).put(8, 70);                                      // rng: satellite 1 has none
  f.put(10, 100).put(10, 0);                                     // rng_m: satellite 3 has none
  f.put_signed(15, -16384).put_signed(15, 5).put_signed(15, -5); // pse: cell 0 has none
  f.put_signed(22, 1000).put_signed(22, 2000).put_signed(22, -3000);
  f.put(4, 1).put(4, 2).put(4, 15);
  f.put(1, 0).put(1, 1).put(1, 0);
  f.put(6, 40).put(6, 41).put(6, 63);
  return f.frame();
}

TEST(Rtcm3Msm, MasksCellsAndAbsentValues) {
  LUMO_RTCM3_MSG_MSM4_T r;
  ASSERT_EQ(parse(LUMO_Parser_RTCM3_MSM4, r, msm4_example()), LUMO_OK);
  EXPECT_EQ(r.staid.value, 42);
  EXPECT_EQ(r.epo_t.value, 318945000u);
  EXPECT_EQ(r.tint_s.value, 4);
  EXPECT_EQ(r.sat_num, 2);
  EXPECT_EQ(r.sig_num, 2);
  EXPECT_EQ(std::vector<int>(r.sat_id, r.sat_id + 3), (std::vector<int>{1, 3, 0}));
  EXPECT_EQ(std::vector<int>(r.sig_id, r.sig_id + 3), (std::vector<int>{2, 15, 0}));
  EXPECT_EQ(std::vector<int>(r.cell_mask, r.cell_mask + 5), (std::vector<int>{1, 0, 1, 1, 0}));
  EXPECT_EQ(std::vector<int>(r.cell_index, r.cell_index + 4), (std::vector<int>{0, 0, 1, 2}));
  ASSERT_EQ(r.sat_list.count, 2u);
  ASSERT_EQ(r.cell_list.count, 3u);

  const auto& sat1 = at<LUMO_RTCM3_MSM4_SAT_T>(r.sat_list, 0);
  const auto& sat3 = at<LUMO_RTCM3_MSM4_SAT_T>(r.sat_list, 1);
  EXPECT_EQ(sat1.rng.present, 0);
  EXPECT_EQ(sat1.rng.raw, 255);
  EXPECT_EQ(sat1.rng_m.present, 1);
  EXPECT_DOUBLE_EQ(sat1.rng_m.value, 100.0 / 1024);
  EXPECT_EQ(sat3.rng.value, 70);
  EXPECT_EQ(sat3.rng_m.present, 0);

  const auto& c0 = at<LUMO_RTCM3_MSM4_CELL_T>(r.cell_list, 0);
  const auto& c2 = at<LUMO_RTCM3_MSM4_CELL_T>(r.cell_list, 2);
  EXPECT_EQ(c0.pse.present, 0);
  EXPECT_EQ(c0.pha.present, 1);
  EXPECT_DOUBLE_EQ(c0.pha.value, 1000 * 0x1p-29);
  EXPECT_DOUBLE_EQ(c2.pse.value, -5 * 0x1p-24);
  EXPECT_EQ(c2.lock.value, 15.0);
  EXPECT_EQ(c2.lock.type, LUMO_TYPE_DOUBLE);
  EXPECT_EQ(c2.cnr.value, 63);
  EXPECT_EQ(at<LUMO_RTCM3_MSM4_CELL_T>(r.cell_list, 1).half.value, 1);
  EXPECT_EQ(LUMO_RTCM3_MSM4_Clear(&r), LUMO_OK);
  EXPECT_EQ(r.cell_list.count, 0u);
  EXPECT_EQ(LUMO_RTCM3_MSM4_Clear(&r), LUMO_OK);  // twice is harmless
  EXPECT_EQ(r.sat_num, 2);                        // the rest stays
}

TEST(Rtcm3Msm, RegroupPerSatelliteAndPerSignal) {
  LUMO_RTCM3_MSG_MSM4_T r;
  ASSERT_EQ(parse(LUMO_Parser_RTCM3_MSM4, r, msm4_example()), LUMO_OK);

  LUMO_RTCM3_MSM4_SAT_SIG_T per_sat[2];
  uint8_t sats = 0;
  ASSERT_EQ(LUMO_Transform_RTCM3_MSM42SAT_SIG(&r, per_sat, 2, &sats), LUMO_OK);
  EXPECT_EQ(sats, 2);
  EXPECT_EQ(per_sat[0].sat_id, 1);
  EXPECT_EQ(per_sat[0].sig_num, 1);
  EXPECT_EQ(per_sat[0].sig_id[0], 2);
  EXPECT_EQ(per_sat[0].sat.rng_m.raw, 100);
  EXPECT_EQ(per_sat[1].sat_id, 3);
  EXPECT_EQ(per_sat[1].sig_num, 2);
  EXPECT_EQ(per_sat[1].sig_id[0], 2);
  EXPECT_EQ(per_sat[1].sig_id[1], 15);
  const auto& copy = at<LUMO_RTCM3_MSM4_CELL_T>(per_sat[1].cell_list, 1);
  EXPECT_EQ(std::memcmp(&copy, &at<LUMO_RTCM3_MSM4_CELL_T>(r.cell_list, 2), sizeof(copy)), 0);

  LUMO_RTCM3_MSM4_SIG_SAT_T per_sig[2];
  ASSERT_EQ(LUMO_Transform_RTCM3_MSM42SIG_SAT(&r, per_sig, 2, nullptr), LUMO_OK);  // MSM4 takes no count
  EXPECT_EQ(per_sig[0].sig_id, 2);
  EXPECT_EQ(per_sig[0].sat_num, 2);
  EXPECT_EQ(per_sig[0].sat_id[1], 3);
  EXPECT_EQ(at<LUMO_RTCM3_MSM4_SAT_T>(per_sig[0].sat_list, 1).rng.value, 70);
  EXPECT_EQ(per_sig[1].sig_id, 15);
  EXPECT_EQ(per_sig[1].sat_num, 1);
  EXPECT_EQ(at<LUMO_RTCM3_MSM4_CELL_T>(per_sig[1].cell_list, 0).cnr.value, 63);

  // The copies outlive the parsed record's lists.
  LUMO_RTCM3_MSM4_Clear(&r);
  EXPECT_EQ(at<LUMO_RTCM3_MSM4_CELL_T>(per_sat[0].cell_list, 0).pha.raw, 1000);
  EXPECT_EQ(LUMO_RTCM3_MSM4_SAT_SIG_Clear(per_sat, sats), LUMO_OK);
  EXPECT_EQ(LUMO_RTCM3_MSM4_SIG_SAT_Clear(per_sig, 2), LUMO_OK);
}

TEST(Rtcm3Msm, RegroupWithinCapacity) {
  LUMO_RTCM3_MSG_MSM7_T r;
  FrameBuilder f = msm(1077, {2, 5, 9}, {1}, {1, 1, 0});
  for (int i = 0; i < 5; ++i) f.put(64, 0);  // zero data for 3 satellites and 2 cells
  ASSERT_EQ(parse(LUMO_Parser_RTCM3_MSM7, r, f.frame()), LUMO_OK);
  LUMO_RTCM3_MSM7_SAT_SIG_T one;
  uint8_t sats = 0;
  ASSERT_EQ(LUMO_Transform_RTCM3_MSM72SAT_SIG(&r, &one, 1, &sats), LUMO_OK);
  EXPECT_EQ(sats, 3);
  EXPECT_EQ(one.sat_id, 2);
  EXPECT_EQ(one.cell_list.count, 1u);
  LUMO_RTCM3_MSM7_SAT_SIG_Clear(&one, 1);

  // A satellite without cells keeps ID 0 in its entry.
  LUMO_RTCM3_MSM7_SAT_SIG_T all[3];
  ASSERT_EQ(LUMO_Transform_RTCM3_MSM72SAT_SIG(&r, all, 3, nullptr), LUMO_OK);
  EXPECT_EQ(all[2].sat_id, 0);
  EXPECT_EQ(all[2].sig_num, 0);
  LUMO_RTCM3_MSM7_SAT_SIG_Clear(all, 3);
  LUMO_RTCM3_MSM7_Clear(&r);
}

TEST(Rtcm3Msm, Msm7InvalidValues) {
  FrameBuilder f = msm(1127, {7}, {2}, {1});
  f.put(8, 255).put(4, 3).put(10, 1).put_signed(14, -8192);
  f.put_signed(20, -524288).put_signed(24, -8388608).put(10, 1023).put(1, 1).put(10, 800).put_signed(15, -16384);
  LUMO_RTCM3_MSG_MSM7_T r;
  ASSERT_EQ(parse(LUMO_Parser_RTCM3_MSM7, r, f.frame()), LUMO_OK);
  const auto& s = at<LUMO_RTCM3_MSM7_SAT_T>(r.sat_list, 0);
  const auto& c = at<LUMO_RTCM3_MSM7_CELL_T>(r.cell_list, 0);
  EXPECT_EQ(s.rng.present, 0);
  EXPECT_EQ(s.ex.value, 3);
  EXPECT_EQ(s.rng_m.present, 1);
  EXPECT_EQ(s.rate.present, 0);
  EXPECT_EQ(s.rate.value, -8192.0);
  EXPECT_EQ(c.pse.present, 0);
  EXPECT_EQ(c.pha.present, 0);
  EXPECT_EQ(c.lock.value, 1023);
  EXPECT_EQ(c.cnr.value, 50.0);
  EXPECT_EQ(c.rrf.present, 0);
  LUMO_RTCM3_MSM7_Clear(&r);
}

// Every byte of a field as a zeroed record would have it: a field read holds its members and zero padding, a
// field the frame is too short for (no width) is all zero. Counts the fields read and the absent ones.
struct WrittenWhole {
  int read = 0;
  int absent = 0;
  int wrong = 0;
  template <typename Field>
  void operator()(const Field& f) {
    Field expected;
    std::memset(&expected, 0, sizeof(expected));
    if (f.bits != 0) {
      expected.present = f.present;
      expected.value = f.value;
      expected.type = f.type;
      expected.raw = f.raw;
      expected.bits = f.bits;
    }
    ++(f.bits != 0 ? read : absent);
    if (std::memcmp(&expected, &f, sizeof(f)) != 0) ++wrong;
  }
};

#define CHECK_FIELD(type, name, bits, kind, scale, rule) check(item.name);
WrittenWhole check_msm7_lists(const LUMO_RTCM3_MSG_MSM7_T& r) {
  WrittenWhole check;
  for (uint64_t i = 0; i < r.sat_list.count; ++i) {
    const auto& item = at<LUMO_RTCM3_MSM7_SAT_T>(r.sat_list, i);
    LUMO_RTCM3_MSM7_SAT_FIELDS(CHECK_FIELD)
  }
  for (uint64_t i = 0; i < r.cell_list.count; ++i) {
    const auto& item = at<LUMO_RTCM3_MSM7_CELL_T>(r.cell_list, i);
    LUMO_RTCM3_MSM7_CELL_FIELDS(CHECK_FIELD)
  }
  return check;
}
#undef CHECK_FIELD

// The satellite and cell records reuse the blocks of earlier frames: a field read is written whole, and one the
// frame is too short for reads as zeros, not as what the block held before.
TEST(Rtcm3Msm, RecordsInReusedBlocksHoldNothingOld) {
  const std::vector<int> two = {1, 2};
  FrameBuilder full = msm(1077, two, two, {1, 1, 1, 1});
  full.put(8, 61).put(8, 62).put(4, 1).put(4, 2).put(10, 3).put(10, 4).put_signed(14, 5).put_signed(14, -6);
  for (int bits : {20, 24, 10, 1, 10, 15}) {
    for (int cell = 0; cell < 4; ++cell) full.put(bits, 1u + static_cast<unsigned>(cell));
  }
  // Both ranges and one extended info; the byte's spare bits then hold the other one and three half-cycle flags,
  // and nothing else fits.
  const FrameBuilder cut = msm(1077, two, two, {1, 1, 1, 1}).put(8, 60).put(8, 59).put(4, 7);
  LUMO_RTCM3_MSG_MSM7_T r;
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(parse(LUMO_Parser_RTCM3_MSM7, r, full.frame()), LUMO_OK);
    const WrittenWhole whole = check_msm7_lists(r);
    EXPECT_EQ(whole.read, 32);
    EXPECT_EQ(whole.wrong, 0);
    LUMO_RTCM3_MSM7_Clear(&r);

    ASSERT_EQ(parse(LUMO_Parser_RTCM3_MSM7, r, cut.frame()), LUMO_OK);
    const WrittenWhole part = check_msm7_lists(r);
    EXPECT_EQ(part.read, 7);
    EXPECT_EQ(part.absent, 25);
    EXPECT_EQ(part.wrong, 0);
    EXPECT_EQ(at<LUMO_RTCM3_MSM7_SAT_T>(r.sat_list, 0).ex.value, 7);
    LUMO_RTCM3_MSM7_Clear(&r);
  }
}

TEST(Rtcm3Msm, ShortFramesAndTooManyCells) {
  DebugCapture debug;
  LUMO_RTCM3_MSG_MSM7_T r;
  // Ends inside the satellite mask: nothing after the header is read.
  ASSERT_EQ(parse(LUMO_Parser_RTCM3_MSM7, r, FrameBuilder(1077).put(61, 0).put(32, ~0u).frame()), LUMO_OK);
  EXPECT_EQ(r.tint_s.present, 1);
  EXPECT_EQ(r.sat_num, 0);
  EXPECT_EQ(r.sat_list.count, 0u);

  // Masks complete, cell data cut short: every record is listed, the missing fields are absent.
  ASSERT_EQ(parse(LUMO_Parser_RTCM3_MSM7, r, msm(1077, {1, 2}, {1, 2}, {1, 1, 1, 1}).put(8, 60).frame()), LUMO_OK);
  EXPECT_EQ(r.sat_list.count, 2u);
  EXPECT_EQ(r.cell_list.count, 4u);
  EXPECT_EQ(at<LUMO_RTCM3_MSM7_SAT_T>(r.sat_list, 0).rng.value, 60);
  EXPECT_EQ(at<LUMO_RTCM3_MSM7_CELL_T>(r.cell_list, 3).rrf.present, 0);
  LUMO_RTCM3_MSM7_Clear(&r);

  // 9 satellites x 8 signals: refused before any cell is read.
  std::vector<int> nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::vector<int> eight = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(parse(LUMO_Parser_RTCM3_MSM7, r, msm(1077, nine, eight, {}).put(64, ~0ull).put(64, 0).frame()),
            LUMO_ERROR_E2LEN);
  EXPECT_EQ(debug.name(), "LUMO_Parser_RTCM3_MSM7");
  EXPECT_EQ(r.sat_num, 9);
  EXPECT_EQ(r.sig_num, 8);
  EXPECT_EQ(r.sat_list.count, 0u);
  EXPECT_EQ(r.cell_list.count, 0u);
  LUMO_RTCM3_MSM7_SAT_SIG_T entries[9];
  uint8_t sats = 0;
  ASSERT_EQ(LUMO_Transform_RTCM3_MSM72SAT_SIG(&r, entries, 9, &sats), LUMO_OK);  // no cells to copy
  EXPECT_EQ(entries[0].sig_num, 0);
  LUMO_RTCM3_MSM7_SAT_SIG_Clear(entries, sats);
}

TEST(Rtcm3Msm, NullArguments) {
  DebugCapture debug;
  LUMO_RTCM3_MSG_MSM7_T r;
  std::memset(&r, 0, sizeof(r));
  LUMO_RTCM3_MSM7_SIG_SAT_T entries[1];
  EXPECT_EQ(LUMO_Transform_RTCM3_MSM72SIG_SAT(&r, entries, 1, nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.format(), "%s returning LUMO_ERROR_EPARM:  pointer NULL.\n");
  EXPECT_EQ(debug.name(), "LUMO_Transform_RTCM3_MSM72SIG_SAT");
  EXPECT_EQ(LUMO_Parser_RTCM3_MSM4(nullptr, nullptr, nullptr, 0), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_Parser_RTCM3_MSM4");
  EXPECT_EQ(LUMO_RTCM3_MSM7_Clear(nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_RTCM3_MSM7_Clear");
  EXPECT_EQ(LUMO_Transform_RTCM3_MSM42SAT_SIG(nullptr, nullptr, 1, nullptr), LUMO_ERROR_EPARM);
  EXPECT_EQ(LUMO_RTCM3_MSM4_SIG_SAT_Clear(nullptr, 1), LUMO_ERROR_EPARM);
  EXPECT_EQ(debug.name(), "LUMO_RTCM3_MSM4_SIG_SAT_Clear");
}

// Every byte of a parsed MSM7 record that a reader sees: the record up to its lists, then each element.
std::vector<uint8_t> contents(const LUMO_RTCM3_MSG_MSM7_T& r) {
  const auto* head = reinterpret_cast<const uint8_t*>(&r);
  std::vector<uint8_t> out(head, head + offsetof(LUMO_RTCM3_MSG_MSM7_T, sat_list));
  const auto append = [&out](const LUMO_List_T& list, size_t size) {
    for (const LUMO_List_Node_T* n = list.head; n; n = n->next) {
      out.insert(out.end(), static_cast<const uint8_t*>(n->data), static_cast<const uint8_t*>(n->data) + size);
    }
  };
  append(r.sat_list, sizeof(LUMO_RTCM3_MSM7_SAT_T));
  append(r.cell_list, sizeof(LUMO_RTCM3_MSM7_CELL_T));
  return out;
}

constexpr uint32_t kMsmNumbering = 10;  // the last digit of an MSM message number is its kind
constexpr uint32_t kMsm7Kind = 7;

// A record cleared and parsed again takes the blocks the clears gave back, holding another frame's values: the
// recorded MSM7 frames parse into them exactly as into blocks that no clear came between.
TEST(Rtcm3Msm, ReusedElementsParseLikeNewOnes) {
  std::vector<Bytes> frames;
  for (const char* path : {"pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", "pyrtcm/pygpsdata-MIXED-RTCM3.log",
                           "gpsd/ublox-zed-f9t-rtcm3.log"}) {
    const Bytes bytes = rtcm3_test::read_file(std::string(LUMO_TEST_DATA_DIR) + "/" + path);
    lumo::rtcm3::StreamReader().feed(bytes.data(), bytes.size(), [&](const LUMO_RTCM3_StateMachine_T& s) {
      LUMO_RTCM3_MSG_Base_T base;
      LUMO_Get_RTCM3_Base(&base, s.frame, s.frame_length);
      if (LUMO_GetRTCMMSMSYS(base.msg_num) != LUMO_RTCM3_SYS_NONE && base.msg_num % kMsmNumbering == kMsm7Kind) {
        frames.emplace_back(s.frame, s.frame + s.frame_length);
      }
    });
  }
  ASSERT_GT(frames.size(), 20u);
  // All parsed before any is cleared: no block is used twice.
  std::vector<LUMO_RTCM3_MSG_MSM7_T> kept(frames.size());
  std::vector<std::vector<uint8_t>> expected;
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(parse(LUMO_Parser_RTCM3_MSM7, kept[i], frames[i]), LUMO_OK);
    expected.push_back(contents(kept[i]));
  }
  for (auto& r : kept) LUMO_RTCM3_MSM7_Clear(&r);
  // Last frame first, each cleared before the next: every block held another frame before.
  LUMO_RTCM3_MSG_MSM7_T r;
  for (size_t i = frames.size(); i-- > 0;) {
    ASSERT_EQ(parse(LUMO_Parser_RTCM3_MSM7, r, frames[i]), LUMO_OK);
    EXPECT_EQ(contents(r), expected[i]) << "frame " << i;
    LUMO_RTCM3_MSM7_Clear(&r);
  }
}

int g_released = 0;
void count_release(void* element) {
  ++g_released;
  std::free(element);
}

// Lists built by a caller with their own release function are released through it, elements and all.
TEST(Rtcm3Msm, ClearUsesTheListsOwnRelease) {
  LUMO_RTCM3_MSG_MSM7_T r;
  std::memset(&r, 0, sizeof(r));
  r.sat_list.free_element = count_release;
  r.cell_list.free_element = count_release;
  ASSERT_EQ(LUMO_List_Push_Back(&r.sat_list, std::calloc(1, sizeof(LUMO_RTCM3_MSM7_SAT_T))), LUMO_OK);
  ASSERT_EQ(LUMO_List_Push_Back(&r.cell_list, std::calloc(1, sizeof(LUMO_RTCM3_MSM7_CELL_T))), LUMO_OK);
  ASSERT_EQ(LUMO_List_Push_Back(&r.cell_list, std::calloc(1, sizeof(LUMO_RTCM3_MSM7_CELL_T))), LUMO_OK);
  g_released = 0;
  EXPECT_EQ(LUMO_RTCM3_MSM7_Clear(&r), LUMO_OK);
  EXPECT_EQ(g_released, 3);
  EXPECT_EQ(r.sat_list.count + r.cell_list.count, 0u);
  EXPECT_EQ(r.cell_list.free_element, count_release);
}

}  // namespace

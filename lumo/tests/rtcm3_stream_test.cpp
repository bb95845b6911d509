// Recorded streams through the extractor: every frame found in order, and every byte between frames accounted
// for as another protocol's (NMEA sentences, UBX frames with a valid checksum, comment lines of the captures).
#include "lumo_rtcm3.h"
#include "rtcm3_frames.hpp"
#include "rtcm3_stream.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

using rtcm3_test::Bytes;

constexpr uint8_t kUbxSync1 = 0xB5;
constexpr uint8_t kUbxSync2 = 0x62;
constexpr size_t kUbxOverhead = 8;  // sync, class, id, length, checksum

// Length of the unit starting at p that is not a good RTCM 3 frame (0 when the bytes are none of the known
// kinds); RTCM-shaped units are counted: a frame that fails its CRC, and one that the capture cuts off.
size_t other_protocol_unit(const uint8_t* p, size_t n, size_t& damaged_frames, size_t& cut_frames) {
  if (p[0] == '\n') return 1;  // separators between frames in the captures
  if (p[0] == LUMO_RTCM3_PREAMBLE && n >= LUMO_RTCM3_HEADER_SIZE) {
    const size_t length = ((p[1] & 0x03u) << 8 | p[2]) + LUMO_RTCM3_HEADER_SIZE + LUMO_RTCM3_CRC_SIZE;
    ++(length > n ? cut_frames : damaged_frames);
    return std::min(length, n);
  }
  if (p[0] == '#' || p[0] == '$') {
    const uint8_t* end = std::find(p, p + n, '\n');
    if (end == p + n) return 0;
    const size_t length = static_cast<size_t>(end - p) + 1;
    if (p[0] == '$' && (length < 5 || p[length - 2] != '\r' || p[length - 5] != '*')) return 0;
    return length;
  }
  if (n >= kUbxOverhead && p[0] == kUbxSync1 && p[1] == kUbxSync2) {
    const size_t length = kUbxOverhead + (p[4] | p[5] << 8);
    if (length > n) return 0;
    uint8_t a = 0;
    uint8_t b = 0;
    for (size_t i = 2; i < length - 2; ++i) b = static_cast<uint8_t>(b + (a = static_cast<uint8_t>(a + p[i])));
    return a == p[length - 2] && b == p[length - 1] ? length : 0;
  }
  return 0;
}

struct Result {
  std::vector<uint32_t> messages;
  std::vector<int> errors;
  size_t damaged_frames = 0;
  size_t cut_frames = 0;
  std::string unaccounted;  // empty when every byte outside the frames belongs to another protocol
};

Result read_stream(const std::string& path) {
  const Bytes bytes = rtcm3_test::read_file(std::string(LUMO_TEST_DATA_DIR) + "/" + path);
  EXPECT_FALSE(bytes.empty()) << path;
  Result result;
  size_t cursor = 0;
  auto account = [&](size_t until) {
    while (cursor < until && result.unaccounted.empty()) {
      const size_t unit =
          other_protocol_unit(bytes.data() + cursor, until - cursor, result.damaged_frames, result.cut_frames);
      if (unit == 0) result.unaccounted = path + ": byte " + std::to_string(cursor);
      cursor += unit;
    }
    cursor = until;
  };
  lumo::rtcm3::StreamReader reader;
  reader.feed(
      bytes.data(), bytes.size(),
      [&](const LUMO_RTCM3_StateMachine_T& s) {
        LUMO_RTCM3_MSG_Base_T base;
        LUMO_Get_RTCM3_Base(&base, s.frame, s.frame_length);
        result.messages.push_back(base.msg_num);
        const auto at = std::search(bytes.begin() + static_cast<long>(cursor), bytes.end(), s.frame,
                                    s.frame + s.frame_length);
        ASSERT_NE(at, bytes.end());
        account(static_cast<size_t>(at - bytes.begin()));
        cursor += s.frame_length;
      },
      [&](int code) { result.errors.push_back(code); });
  account(bytes.size());
  return result;
}

struct SplitStreamCase {
  const char* path;
  std::vector<uint32_t> messages;  // empty: checked by count only
  size_t frames;
  size_t crc_errors;
  size_t damaged_frames;
  size_t cut_frames;
};

TEST(Rtcm3Streams, EveryFrameFoundInOrder) {
  const std::vector<uint32_t> ntrip = {1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1019,
                                       1020, 1029, 1033, 1042, 1045, 1046, 1076, 1077, 1086, 1087, 1096, 1097,
                                       1106, 1107, 1116, 1117, 1126, 1127, 1136, 1137, 1230, 1001, 1002};
  const SplitStreamCase cases[] = {
      {"pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log", ntrip, ntrip.size(), 0, 0, 0},
      {"pyrtcm/pygpsdata-MIXED-RTCM3.log", {1005, 4072, 1077, 1087, 1097, 1127, 1230}, 7, 0, 0, 0},
      // The broken frame (a 1005) is the only one missing, and the only error.
      {"pyrtcm/pygpsdata-MIXED-RTCM3BADCRC.log", {4072, 1077, 1087, 1097, 1127, 1230}, 6, 1, 1, 0},
      {"pyrtcm/pygpsdata-RTCMMSM3.log", {1073, 1083, 1093}, 3, 0, 0, 0},
      {"gpsd/rtcm3.log", {1029, 1005}, 2, 0, 0, 0},
      // A base station's output between binary frames of another protocol whose bytes hold five false
      // preambles: each costs a CRC error, none costs a frame. The capture ends inside a frame.
      {"gpsd/ublox-zed-f9t-rtcm3.log", {}, 182, 5, 0, 1},
  };
  for (const auto& c : cases) {
    const Result r = read_stream(c.path);
    if (!c.messages.empty()) {
      EXPECT_EQ(r.messages, c.messages) << c.path;
    }
    EXPECT_EQ(r.messages.size(), c.frames) << c.path;
    EXPECT_EQ(r.errors, std::vector<int>(c.crc_errors, LUMO_ERROR_ECHECKSUM)) << c.path;
    EXPECT_EQ(r.damaged_frames, c.damaged_frames) << c.path;
    EXPECT_EQ(r.cut_frames, c.cut_frames) << c.path;
    EXPECT_EQ(r.unaccounted, "") << c.path;
  }
}

// Frames and errors of a stream fed in pieces of `piece` bytes (0: all at once).
std::pair<std::vector<std::vector<uint8_t>>, std::vector<int>> frames_fed_in_pieces(const Bytes& bytes, size_t piece) {
  std::pair<std::vector<std::vector<uint8_t>>, std::vector<int>> out;
  lumo::rtcm3::StreamReader reader;
  const size_t step = piece ? piece : bytes.size();
  for (size_t at = 0; at < bytes.size(); at += step) {
    reader.feed(
        bytes.data() + at, std::min(step, bytes.size() - at),
        [&](const LUMO_RTCM3_StateMachine_T& s) { out.first.emplace_back(s.frame, s.frame + s.frame_length); },
        [&](int code) { out.second.push_back(code); });
  }
  return out;
}

// A payload cut between two calls, anywhere, reads as it does in one call: false preambles and all.
TEST(Rtcm3Streams, PiecesReadLikeOneCall) {
  const Bytes bytes = rtcm3_test::read_file(std::string(LUMO_TEST_DATA_DIR) + "/gpsd/ublox-zed-f9t-rtcm3.log");
  const auto whole = frames_fed_in_pieces(bytes, 0);
  ASSERT_FALSE(whole.first.empty());
  for (const size_t piece : {1u, 2u, 7u, 100u, 1021u}) {
    const auto pieces = frames_fed_in_pieces(bytes, piece);
    EXPECT_EQ(pieces.first, whole.first) << piece;
    EXPECT_EQ(pieces.second, whole.second) << piece;
  }
}

// Frames and errors of a stream fed one byte at a time through the extractor alone, the bytes of a failed frame
// after its first fed again before the rest: the reader by its definition, with no run taken or skipped.
std::pair<std::vector<std::vector<uint8_t>>, std::vector<int>> frames_fed_byte_by_byte(const Bytes& bytes) {
  std::pair<std::vector<std::vector<uint8_t>>, std::vector<int>> out;
  LUMO_RTCM3_StateMachine_T s;
  LUMO_Init_RTCM3_State(&s);
  std::deque<uint8_t> waiting;
  auto feed = [&](uint8_t byte) {
    const int result = LUMO_RTCM3_Extract(&s, byte);
    if (s.complete) out.first.emplace_back(s.frame, s.frame + s.frame_length);
    if (result != LUMO_OK) out.second.push_back(result);
    if (result == LUMO_ERROR_ECHECKSUM) waiting.insert(waiting.begin(), s.frame + 1, s.frame + s.frame_length);
    if (result != LUMO_OK || s.complete) LUMO_Reset_RTCM3_State(&s);
  };
  for (const uint8_t byte : bytes) {
    feed(byte);
    while (!waiting.empty()) {
      const uint8_t next = waiting.front();
      waiting.pop_front();
      feed(next);
    }
  }
  return out;
}

// The same through the reader's byte feed, its ring of waiting bytes starting at `ring_start`: every start
// gives the same, wherever the replays wrap around the ring's end.
std::pair<std::vector<std::vector<uint8_t>>, std::vector<int>> frames_fed_to_ring(const Bytes& bytes,
                                                                                  uint16_t ring_start) {
  std::pair<std::vector<std::vector<uint8_t>>, std::vector<int>> out;
  auto on_frame = [&](const LUMO_RTCM3_StateMachine_T& s) {
    out.first.emplace_back(s.frame, s.frame + s.frame_length);
  };
  auto on_error = [&](int code) { out.second.push_back(code); };
  LUMO_RTCM3_Reader_T reader;
  lumo::rtcm3::reader_reset(reader);
  reader.replay_head = ring_start;
  for (const uint8_t byte : bytes) {
    lumo::rtcm3::reader_feed(reader, byte, on_frame, on_error);
    while (lumo::rtcm3::reader_drain_one(reader, on_frame, on_error)) {
    }
  }
  return out;
}

// Real frames among bytes thick with false preambles, some of whose frames hold further ones: failures replayed
// inside replays, across the ends of the reader's ring; and headers of empty frames, which the extractor drops.
Bytes false_preamble_stream(const Bytes& capture) {
  const auto frames = frames_fed_in_pieces(capture, 0).first;
  Bytes out;
  uint32_t noise = 12345;
  for (size_t k = 0; k < 3 * frames.size(); ++k) {
    out.insert(out.end(), {LUMO_RTCM3_PREAMBLE, 0x00, 0x00});
    for (int i = 0; i < 300; ++i) {
      noise = noise * 1103515245u + 12345u;
      out.push_back((noise >> 24) % 23 == 0 ? LUMO_RTCM3_PREAMBLE : static_cast<uint8_t>(noise >> 16));
    }
    const auto& frame = frames[k % frames.size()];
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

// The reader's runs (bytes before a preamble skipped, payloads copied whole, in the stream and in replays) give
// what single bytes give.
TEST(Rtcm3Streams, RunsReadLikeSingleBytes) {
  for (const char* path : {"gpsd/ublox-zed-f9t-rtcm3.log", "pyrtcm/pygpsdata-NTRIP-USCL00CHL0.log",
                           "pyrtcm/pygpsdata-MIXED-RTCM3BADCRC.log", "gpsd/rtcm3.log"}) {
    const Bytes capture = rtcm3_test::read_file(std::string(LUMO_TEST_DATA_DIR) + "/" + path);
    ASSERT_FALSE(capture.empty()) << path;
    for (const Bytes& bytes : {capture, false_preamble_stream(capture)}) {
      const auto single = frames_fed_byte_by_byte(bytes);
      EXPECT_FALSE(single.first.empty()) << path;
      for (const size_t piece : {size_t{1}, size_t{13}, bytes.size()}) {
        const auto runs = frames_fed_in_pieces(bytes, piece);
        EXPECT_EQ(runs.first, single.first) << path << " " << piece;
        EXPECT_EQ(runs.second, single.second) << path << " " << piece;
      }
      for (const uint16_t ring_start : {0, 5, 1500, LUMO_RTCM3_REPLAY_CAPACITY - 1}) {
        const auto ring = frames_fed_to_ring(bytes, ring_start);
        EXPECT_EQ(ring.first, single.first) << path << " ring from " << ring_start;
        EXPECT_EQ(ring.second, single.second) << path << " ring from " << ring_start;
      }
    }
  }
}

// After every frame and every failed one the extractor is exactly a fresh one, every byte of its frame included,
// though the reader clears only what a frame can have set.
TEST(Rtcm3Streams, ResetAfterEachFrameLeavesAFreshState) {
  const Bytes bytes = rtcm3_test::read_file(std::string(LUMO_TEST_DATA_DIR) + "/gpsd/ublox-zed-f9t-rtcm3.log");
  ASSERT_FALSE(bytes.empty());
  LUMO_RTCM3_StateMachine_T fresh;
  LUMO_Init_RTCM3_State(&fresh);
  LUMO_RTCM3_Reader_T reader;
  lumo::rtcm3::reader_reset(reader);
  size_t settled = 0;
  size_t mismatches = 0;
  auto check = [&] {
    ++settled;
    if (std::memcmp(&reader.extractor, &fresh, sizeof(fresh)) != 0) ++mismatches;
  };
  auto on_frame = [](const LUMO_RTCM3_StateMachine_T&) {};
  auto on_error = [](int) {};
  for (const uint8_t byte : bytes) {
    const bool held = reader.extractor.frame_length != 0;
    lumo::rtcm3::reader_feed(reader, byte, on_frame, on_error);
    if (held && reader.extractor.frame_length == 0) check();
    while (lumo::rtcm3::reader_drain_one(reader, on_frame, on_error)) check();
  }
  EXPECT_GT(settled, 182u);  // the frames and the false preambles
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace

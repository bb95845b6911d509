// The boot loader's frames: the fixed command frames as the module knows them, and which replies each
// routine's rule accepts.
#include "gnss_module_evb.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using gnss_module_evb::boot_routine;
using gnss_module_evb::command;
using gnss_module_evb::reply_rule;

struct fixed_frame {
  const char* legend;
  command request;
  std::vector<std::uint8_t> frame;
  friend void PrintTo(const fixed_frame& row, std::ostream* out) { *out << row.legend; }
};

class FixedFrames : public ::testing::TestWithParam<fixed_frame> {};

TEST_P(FixedFrames, MatchTheModulesBytes) {
  std::uint8_t frame[gnss_module_evb::kFrameOverhead];
  const std::size_t size = gnss_module_evb::finish_frame(frame, GetParam().request, 0);
  EXPECT_EQ(std::vector<std::uint8_t>(frame, frame + size), GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FixedFrames,
    ::testing::Values(
        fixed_frame{"boot version", {0xF0, 0x01}, {0xAA, 0xF0, 0x01, 0x00, 0x00, 0xA6, 0xE0, 0xA3, 0x8C, 0x55}},
        fixed_frame{"KT5030 boot version", {0x02, 0x71}, {0xAA, 0x02, 0x71, 0x00, 0x00, 0xDE, 0x7E, 0x15, 0xF0, 0x55}},
        fixed_frame{"erase", {0x02, 0x03}, {0xAA, 0x02, 0x03, 0x00, 0x00, 0x89, 0x0B, 0xA9, 0xCE, 0x55}},
        fixed_frame{"reset", {0x02, 0x31}, {0xAA, 0x02, 0x31, 0x00, 0x00, 0xAE, 0xE4, 0x98, 0x30, 0x55}}));

struct reply_case {
  const char* legend;
  reply_rule rule;
  command request;
  bool boot_version;
  std::vector<std::uint8_t> payload;
  std::uint8_t reply_class;
  bool accepted;
  friend void PrintTo(const reply_case& row, std::ostream* out) { *out << row.legend; }
};

const reply_case kReplies[] = {
    {"echo with zero status", reply_rule::same_class, {0x02, 0x03}, false, {0x02, 0x03, 0, 0}, 0x02, true},
    {"non-zero status", reply_rule::same_class, {0x02, 0x03}, false, {0x02, 0x03, 0, 1}, 0x02, false},
    {"other reply class", reply_rule::same_class, {0x02, 0x03}, false, {0x02, 0x03, 0, 0}, 0x03, false},
    {"other id", reply_rule::same_class, {0x02, 0x03}, false, {0x02, 0x04, 0, 0}, 0x02, false},
    {"no status", reply_rule::same_class, {0x02, 0x03}, false, {0x02, 0x03}, 0x02, false},
    {"boot version with its numbers", reply_rule::same_class, {0xF0, 0x01}, true, {0xF0, 0x01, 0, 0, 1, 2, 3}, 0xF0,
     true},
    {"boot version without its numbers", reply_rule::same_class, {0xF0, 0x01}, true, {0xF0, 0x01, 0, 0}, 0xF0, false},
    {"KT5030: the reply class is not looked at", reply_rule::kt5030, {0x02, 0x04}, false, {0x02, 0x04, 0, 0}, 0x7E,
     true},
    {"KT5030: payload class must be 02", reply_rule::kt5030, {0x02, 0x04}, false, {0x03, 0x04, 0, 0}, 0x02, false},
    {"KT5030: exact length", reply_rule::kt5030, {0x02, 0x04}, false, {0x02, 0x04, 0, 0, 0}, 0x02, false},
    {"KT5030: non-zero status", reply_rule::kt5030, {0x02, 0x04}, false, {0x02, 0x04, 1, 0}, 0x02, false},
    {"KT5030: boot version", reply_rule::kt5030, {0x02, 0x71}, true, {0x02, 0x71, 0, 0, 1, 2, 3}, 0x02, true},
};

class ReplyRules : public ::testing::TestWithParam<reply_case> {};

TEST_P(ReplyRules, AcceptOnlyTheAnswerToTheRequest) {
  const reply_case& row = GetParam();
  boot_routine routine{};
  routine.rule = row.rule;
  std::uint8_t reply[gnss_module_evb::kReplyBufferSize] = {};
  std::copy(row.payload.begin(), row.payload.end(), reply + gnss_module_evb::kFrameHeaderSize);
  gnss_module_evb::finish_frame(reply, {row.reply_class, row.request.id}, row.payload.size());
  EXPECT_EQ(gnss_module_evb::check_reply(reply, row.request, row.boot_version, routine),
            row.accepted ? 0 : gnss_module_evb::kUnexpectedReply)
      << row.legend;
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyRules, ::testing::ValuesIn(kReplies));

}  // namespace

// The Teseo answer rule as a property over generated modules (teseo_module_script.h): a download ends in SUCCESS
// only when the module had every piece and the byte taken for its verdict was CC (the module's own verdict, given
// before the flasher decided, unless its last answer was longer than the others), it never waits past its
// time-outs, and a module with ordinary answers ends in SUCCESS exactly when its verdict is CC within the chip's
// CRC time-out, whatever it says next. Most modules run on the stand-in terminal, whose clock lets them check
// their image up to the time-out and past it at no cost; a few end to end against the device simulator on a
// pseudo-terminal, with checks of up to three seconds. Each run prints its first seed; TESEO_MODULE_SEED=<seed>
// runs one module.
#include "flash_checks.h"
#include "late_module.h"
#include "teseo_answers.h"
#include "teseo_fake_module.h"
#include "teseo_module_script.h"
#include "teseo_session.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace flash_test;

constexpr std::size_t kStandInModules = 2000;
constexpr std::size_t kStandInPieces = 4;
constexpr int kStandInOrdinaryPercent = 50;
constexpr module_range kStandInModule = {kStandInPieces, kStandInOrdinaryPercent, std::numeric_limits<int>::max(),
                                         false};
constexpr std::size_t kPtyModules = 12;
constexpr std::size_t kPtyPieces = 3;
// Most of the few modules there ordinary, so that every run meets some that must succeed after a check of seconds.
constexpr int kPtyOrdinaryPercent = 75;
constexpr int kLongestPtyCheckMs = 3000;
constexpr module_range kPtyModule = {kPtyPieces, kPtyOrdinaryPercent, kLongestPtyCheckMs, true};
constexpr std::uint64_t kUsPerMs = 1000;

// The longest a download of the script's image may take on the flasher's clock: for each piece its time-out, its
// time on the line, and half a second for each part of its answer (the first answer's too), then the CRC check's
// time-out.
std::uint64_t longest_download_us(const module_script& script) {
  constexpr std::uint64_t kMostAnswerParts = kLongestGeneratedAnswer + 1;
  const std::uint64_t line_us = fake_teseo_module::line_time_us(script.chip->piece_size);
  const std::uint64_t settle_us = teseo::kAnswerSettleMs * kUsPerMs;
  return script.pieces() * (script.chip->piece_ms * kUsPerMs + line_us + kMostAnswerParts * settle_us) +
         script.chip->crc_ms * kUsPerMs;
}

TEST(TeseoModulesOnAStandIn, SucceedOnlyOnTheirGoodVerdict) {
  for (const std::uint64_t seed : module_seeds(kStandInModules)) {
    const module_script script = generated_module(seed, kStandInModule);
    SCOPED_TRACE(testing::Message() << "TESEO_MODULE_SEED=" << seed << ": " << script);
    const fake_run run = send_to_module(script);
    EXPECT_LE(run.ended_us - run.started_us, longest_download_us(script)) << run.out;
    if (run.result == 0) {
      EXPECT_EQ(run.received, script.image_size) << run.out;
      // With every answer in its place, the byte after the last one was taken for the verdict: the module's own
      // where the last answer was no longer than the others, and the result came with it.
      if (script.answers_in_place(teseo::kAnswerSettleMs)) {
        EXPECT_EQ(script.byte_taken_for_verdict(), kGoodVerdict) << run.out;
        if (!script.last_answer_longer()) {
          EXPECT_NE(run.verdict_at_us, 0u) << run.out;
          EXPECT_LE(run.verdict_at_us, run.ended_us) << "a success before the module's verdict\n" << run.out;
          EXPECT_LE(run.ended_us, run.verdict_at_us + kAtOnceUs) << "a success long after the verdict\n" << run.out;
        }
      }
    }
    if (const auto must_succeed = script.must_succeed()) {
      EXPECT_EQ(run.result == 0, *must_succeed) << run.out;
    }
    if (HasFailure()) return;
  }
}

TEST(TeseoModulesOnAPty, SucceedOnlyOnTheirGoodVerdict) {
  for (const std::uint64_t seed : module_seeds(kPtyModules)) {
    const module_script script = generated_module(seed, kPtyModule);
    SCOPED_TRACE(testing::Message() << "TESEO_MODULE_SEED=" << seed << ": " << script);
    const auto image = image_bytes(script.image_size);
    std::unique_ptr<teseo_session> session;
    run_result run;
    double ended = 0;
    const bool held = run_until_one_stands("TESEO_MODULE_SEED=" + std::to_string(seed), [&] {
      session = std::make_unique<teseo_session>(
          teseo_module{script.chip->chip, {}, script.paced, {"--answer-script", script.json()}});
      if (session->device().port().empty()) return std::string();
      run = run_flash(FLASH_PROGRAM, session->arguments(script.chip->model, session->image(image)));
      ended = monotonic_seconds();
      // A further part of an answer has what is left of the settling after the part before as room; every answer
      // at least the settling.
      const double room_ms = script.room_ms(kAnswerPartsGapMs);
      return late_past(session->device(), {{".*", kAnswerPartsGapMs}, {".* rest", room_ms}}, ended);
    });
    ASSERT_FALSE(session->device().port().empty()) << session->device().diagnostics();
    ASSERT_TRUE(run.finished) << "the flasher hung:\n" << run.out;
    const bool succeeded = !matching_lines(run.out, R"(\[SUCCESS\] dravo_flash upgrade success)").empty();
    if (succeeded) {
      std::vector<std::string> pieces;
      for (std::size_t piece = 0; piece < script.pieces(); ++piece) {
        pieces.push_back("(chunk|piece) " + std::to_string(piece) + " \\d+");
      }
      pieces.push_back("flashed " + std::to_string(script.image_size));
      expect_events_in_order(session->device().events(), pieces);
      // With every answer in its place, the byte after the last one was taken for the verdict: the module's own,
      // given before the run ended, unless the last answer was longer than the others. (Which came first, the
      // verdict or the result at once after it, the two clocks cannot tell: the stand-in's can.)
      if (script.answers_in_place(teseo::kAnswerSettleMs)) {
        EXPECT_EQ(script.byte_taken_for_verdict(), kGoodVerdict) << run.out;
        if (!script.last_answer_longer() && script.verdict == kGoodVerdict) {
          ASSERT_TRUE(session->device().wait_for("verdict CC", dravo_test::kWaitMs)) << run.out;
          for (const auto& [when, event] : session->device().timed_events()) {
            if (event == "verdict CC") {
              EXPECT_LT(when, ended) << "a success without the module's verdict:\n" << run.out;
            }
          }
        }
      }
    }
    // A module held up past its room may have ended an ordinary run either way.
    if (const auto must_succeed = script.must_succeed(); must_succeed && !held) {
      EXPECT_EQ(succeeded, *must_succeed) << run.out;
    }
    EXPECT_EQ(session->device().stop(), 0) << session->device().diagnostics();
    if (HasFailure()) return;
  }
}

}  // namespace

// The Teseo answer rule as a property over generated modules (teseo_module_script.h): a download ends in SUCCESS
// only when the module had every piece and gave CC as its verdict before the flasher decided, it never waits
// past its time-outs, and a module any flasher must take (alike answers, short pauses) ends in SUCCESS exactly
// when its verdict is good. Most modules run on the stand-in terminal and its clock, a few end to end against the
// device simulator on a pseudo-terminal. Each run prints its first seed; TESEO_MODULE_SEED=<seed> runs one module.
#include "flash_checks.h"
#include "teseo_answers.h"
#include "teseo_fake_module.h"
#include "teseo_module_script.h"
#include "teseo_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace flash_test;

constexpr std::size_t kStandInModules = 2000;
constexpr std::size_t kStandInPieces = 4;
constexpr std::size_t kPtyModules = 12;
constexpr std::size_t kPtyPieces = 3;
constexpr std::uint64_t kUsPerMs = 1000;

// The longest a download of the script's image may take on the flasher's clock: for each piece its time-out, its
// time on the line, and half a second for each part of its answer (the first answer's too), then the verdict's
// half second and the quiet after it.
std::uint64_t longest_download_us(const module_script& script) {
  constexpr std::uint64_t kMostAnswerParts = kLongestGeneratedAnswer + 1;
  const std::uint64_t line_us = fake_teseo_module::line_time_us(script.chip->piece_size);
  const std::uint64_t settle_us = teseo::kAnswerSettleMs * kUsPerMs;
  return script.pieces() * (script.chip->piece_ms * kUsPerMs + line_us + kMostAnswerParts * settle_us) + settle_us +
         teseo::kQuietAfterVerdictMs * kUsPerMs;
}

TEST(TeseoModulesOnAStandIn, SucceedOnlyOnTheirGoodVerdict) {
  for (const std::uint64_t seed : module_seeds(kStandInModules)) {
    const module_script script = generated_module(seed, kStandInPieces);
    SCOPED_TRACE(testing::Message() << "TESEO_MODULE_SEED=" << seed << ": " << script);
    const fake_run run = send_to_module(script);
    EXPECT_LE(run.ended_us - run.started_us, longest_download_us(script)) << run.out;
    if (run.result == 0) {
      EXPECT_EQ(run.received, script.image_size) << run.out;
      EXPECT_EQ(script.verdict, kGoodVerdict) << run.out;
      EXPECT_NE(run.verdict_at_us, 0u) << run.out;
      EXPECT_LT(run.verdict_at_us, run.ended_us) << "a success before the module's verdict\n" << run.out;
    }
    if (script.tame()) {
      EXPECT_EQ(run.result == 0, script.verdict == kGoodVerdict) << run.out;
    }
    if (HasFailure()) return;
  }
}

// The moment (on the monotonic clock) the flasher printed its SUCCESS line at the earliest: its clock started
// after `started`.
std::optional<double> success_decided_after(const std::string& output, double started) {
  constexpr double kMillisPerSecond = 1000;
  const std::regex stamped(R"(^\[(\d{3,})\.(\d{3})\]\[SUCCESS\])");
  std::smatch parts;
  for (const std::string& line : lines_of(output)) {
    if (std::regex_search(line, parts, stamped)) {
      return started + std::stod(parts[1]) + std::stod(parts[2]) / kMillisPerSecond;
    }
  }
  return std::nullopt;
}

TEST(TeseoModulesOnAPty, SucceedOnlyOnTheirGoodVerdict) {
  for (const std::uint64_t seed : module_seeds(kPtyModules)) {
    const module_script script = generated_module(seed, kPtyPieces);
    SCOPED_TRACE(testing::Message() << "TESEO_MODULE_SEED=" << seed << ": " << script);
    teseo_session session({script.chip->chip, {}, script.paced, {"--answer-script", script.json()}});
    ASSERT_FALSE(session.device().port().empty()) << session.device().diagnostics();
    const auto image = image_bytes(script.image_size);
    const double started = monotonic_seconds();
    const run_result run = run_flash(FLASH_PROGRAM, session.arguments(script.chip->model, session.image(image)));
    ASSERT_TRUE(run.finished) << "the flasher hung:\n" << run.out;
    const bool succeeded = !matching_lines(run.out, R"(\[SUCCESS\] dravo_flash upgrade success)").empty();
    if (succeeded) {
      const auto decided = success_decided_after(run.out, started);
      ASSERT_TRUE(decided.has_value()) << run.out;
      std::vector<std::string> pieces;
      for (std::size_t piece = 0; piece < script.pieces(); ++piece) pieces.push_back("(chunk|piece) " + std::to_string(piece) + " \\d+");
      pieces.push_back("flashed " + std::to_string(script.image_size));
      expect_events_in_order(session.device().events(), pieces);
      bool good_verdict_before = false;
      for (const auto& [when, event] : session.device().timed_events()) {
        if (event.rfind("verdict ", 0) == 0) good_verdict_before = event == "verdict CC" && when < *decided;
      }
      EXPECT_TRUE(good_verdict_before) << "a success without the module's good verdict before it:\n" << run.out;
    }
    if (script.tame()) {
      EXPECT_EQ(succeeded, script.verdict == kGoodVerdict) << run.out;
    }
    EXPECT_EQ(session.device().stop(), 0) << session.device().diagnostics();
    if (HasFailure()) return;
  }
}

}  // namespace

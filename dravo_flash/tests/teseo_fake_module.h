// A Teseo module on the stand-in terminal that takes the image's pieces and answers them as its script says, one
// write after the other: on a paced line a piece is the module's once it has crossed at 115200 baud (the driver
// holding the script's queue, so a writer that finds it full waits while the line is busy), on an unpaced one as
// soon as it is written.
#pragma once

#include "fake_serial.h"
#include "flash_support.h"
#include "teseo_flasher.h"
#include "teseo_module_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace flash_test {

constexpr int kFakeLineBaud = 115200;
// A result at once: within the silence that ends a read.
constexpr std::uint64_t kAtOnceUs = 2000;

class fake_teseo_module {
 public:
  static constexpr std::uint64_t kBitsPerByte = 10;
  static constexpr std::uint64_t kUsPerSecond = 1000000;
  static constexpr std::uint64_t kNominalPercent = 100;
  static constexpr std::uint64_t kUsPerMs = 1000;

  fake_teseo_module(fake_line& line, const module_script& script) : line_(line), script_(script) {
    if (script.paced) {
      line.serial.queue_size = script.driver_queue;
      line.serial.queue_drain_us = line_time_us(script.driver_queue);
    }
    line.serial.on_written = [this](std::size_t count) { taken(count); };
  }
  ~fake_teseo_module() { line_.serial.on_written = nullptr; }
  fake_teseo_module(const fake_teseo_module&) = delete;
  fake_teseo_module& operator=(const fake_teseo_module&) = delete;

  // How long `count` bytes take on the line at `rate_percent` of its baud rate.
  static std::uint64_t line_time_us(std::size_t count, std::uint64_t rate_percent = kNominalPercent) {
    return count * kBitsPerByte * kUsPerSecond * kNominalPercent / (kFakeLineBaud * rate_percent);
  }

  std::size_t received() const { return received_; }
  // When the last answer's last part and the verdict leave the module, on the fake clock; 0 while the module has
  // not had every piece.
  std::uint64_t last_answer_at_us() const { return last_answer_at_us_; }
  std::uint64_t verdict_at_us() const { return verdict_at_us_; }

 private:
  void taken(std::size_t count) {
    const std::uint64_t now = line_.clock.now;
    const std::uint64_t start = script_.paced ? std::max(now, wire_free_us_) : now;
    const std::size_t piece = script_.chip->piece_size;
    for (std::size_t byte = 1; byte <= count; ++byte) {
      const std::size_t total = received_ + byte;
      if (total % piece != 0 && total != script_.image_size) continue;
      const std::uint64_t had = script_.paced ? start + line_time_us(byte) : now;
      answer((total - 1) / piece, had);
    }
    received_ += count;
    if (script_.paced) wire_free_us_ = start + line_time_us(count);
  }

  void answer(std::size_t piece, std::uint64_t had_us) {
    if (piece >= script_.answers.size()) return;
    const bool last = piece + 1 == script_.answers.size();
    const auto& parts = script_.answers[piece];
    std::uint64_t at = std::max(had_us, out_free_us_);
    for (std::size_t part = 0; part < parts.size(); ++part) {
      at += static_cast<std::uint64_t>(parts[part].delay_ms) * kUsPerMs;
      std::vector<std::uint8_t> bytes = parts[part].bytes;
      if (last && script_.verdict_with_last && part + 1 == parts.size()) bytes.push_back(script_.verdict);
      line_.serial.arrivals.emplace(at, bytes);
    }
    out_free_us_ = at;
    if (!last) return;
    last_answer_at_us_ = at;
    verdict_at_us_ = at;
    if (!script_.verdict_with_last) {
      verdict_at_us_ = at + static_cast<std::uint64_t>(script_.verdict_delay_ms) * kUsPerMs;
      line_.serial.arrivals.emplace(verdict_at_us_, std::vector<std::uint8_t>{script_.verdict});
    }
    say_after_verdict();
  }

  void say_after_verdict() {
    std::uint64_t at = verdict_at_us_;
    for (const answer_part& part : script_.after_verdict) {
      at += static_cast<std::uint64_t>(part.delay_ms) * kUsPerMs;
      line_.serial.arrivals.emplace(at, part.bytes);
    }
  }

  fake_line& line_;
  const module_script& script_;
  std::size_t received_ = 0;
  std::uint64_t wire_free_us_ = 0;
  std::uint64_t out_free_us_ = 0;
  std::uint64_t last_answer_at_us_ = 0;
  std::uint64_t verdict_at_us_ = 0;
};

// A whole image sent to a module on the stand-in terminal, and how it went.
struct fake_run {
  int result = -1;
  std::string out;              // the flasher's lines
  std::uint64_t started_us = 0;  // on the fake clock
  std::uint64_t ended_us = 0;
  std::size_t received = 0;     // by the module
  std::uint64_t last_answer_at_us = 0;
  std::uint64_t verdict_at_us = 0;
};

// A machine that gets busy `after_us` into the download and from then on wakes the flasher `late_us` late from
// its waits for bytes.
struct busy_machine {
  std::uint64_t after_us = 0;
  std::uint64_t late_us = 0;
};

// Sends an image of the script's size to its module, after `stale` bytes already wait on the line.
inline fake_run send_to_module(const module_script& script, const std::vector<std::uint8_t>& stale = {},
                               busy_machine busy = {}) {
  fake_run run;
  scratch_folder folder;
  const std::string image = folder.write("image.bin", image_bytes(script.image_size));
  fake_line line;
  const int port = serial_open("ttyUSB0", kFakeLineBaud);
  fake_teseo_module module(line, script);
  line.serial.receive(stale.data(), stale.size());
  line.serial.busy_from_us = line.clock.now + busy.after_us;
  line.serial.woken_late_us = busy.late_us;
  testing::internal::CaptureStdout();
  run.started_us = line.clock.now;
  run.result = teseo::send_image(port, image.c_str(), static_cast<std::uint32_t>(script.image_size),
                                 script.chip->piece_size, script.chip->piece_ms, script.chip->crc_ms);
  run.ended_us = line.clock.now;
  run.out = testing::internal::GetCapturedStdout();
  run.received = module.received();
  run.last_answer_at_us = module.last_answer_at_us();
  run.verdict_at_us = module.verdict_at_us();
  serial_close(port);
  return run;
}

}  // namespace flash_test

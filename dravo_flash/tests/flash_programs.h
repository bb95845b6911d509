// Which build of the flasher an end-to-end row runs.
#pragma once

namespace flash_test {

// The fast clock ends every time-out ten times sooner, also those of the steps before the one a row is about,
// whose answers a module slowed by a busy machine may then miss. So only a row that waits out a long time-out,
// after steps whose shortened time-outs still leave the module seconds, runs on it.
enum class flasher_build { shipped, fast_clock };
constexpr flasher_build kShipped = flasher_build::shipped;
constexpr flasher_build kFastClock = flasher_build::fast_clock;

inline const char* flasher_program(flasher_build build) {
  return build == flasher_build::fast_clock ? FLASH_FAST_PROGRAM : FLASH_PROGRAM;
}

}  // namespace flash_test

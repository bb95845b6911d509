// The flasher on a clock ten times faster than the system's: every time-out ends ten times sooner, so the
// tests of a silent or stuck device end quickly. Linked only into the test build of the program.
#include "fast_clock.h"
#include "nv_clock.h"

namespace {

nv_clock::scaled_clock fast_clock(flash_test::kFastClockFactor);
[[maybe_unused]] const bool installed = (nv_clock::use_clock(&fast_clock), true);

}  // namespace

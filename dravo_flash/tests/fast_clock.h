// How much faster than the system's the test build's clock runs.
#pragma once

namespace flash_test {

constexpr unsigned kFastClockFactor = 10;

}  // namespace flash_test

// The largest image files of a firmware package that the flasher's paths take. Header-only, so that the
// flasher and the desktop program's package readers share the figures and neither links the other for them.
#pragma once

#include <cstddef>

namespace firmware_limits {

// An HD8xx0 package is read whole into a buffer of this size; a larger one is refused.
inline constexpr std::size_t kHdPackageCapacity = 512000;
// The AG33xx flash written from its base: no image of a package can be longer.
inline constexpr std::size_t kAgFlashLength = 0x400000;

}  // namespace firmware_limits

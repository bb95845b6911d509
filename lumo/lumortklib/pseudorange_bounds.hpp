// The pseudoranges a receiver on the earth, or in the air above it, can measure: those a satellite of each
// system can give, and, where the receiver's position is known, those its satellites can give there.
#pragma once

namespace lumo::engine {

// The receiver clock offset a pseudorange may carry (s): several milliseconds, as receivers let their clocks drift
// before they steer them, with room to spare.
inline constexpr double kLongestReceiverClock = 10e-3;

// Whether a pseudorange (m) of satellite sat is one that a satellite of its system can give: from the nearest its
// orbits come to a receiver to the farthest a satellite above the receiver's horizon is (less than its distance
// from the earth's centre), widened by the receiver's and the satellite's clock offsets. None for a satellite
// number of no system.
bool possible_pseudorange(int sat, double range);

// Whether a pseudorange (m) fits the geometric range (m) and satellite clock offset (s) of its satellite at a
// known receiver position: they differ by no more than the receiver clock offset it may carry.
bool fits_range(double pseudorange, double range, double satellite_clock);

}  // namespace lumo::engine

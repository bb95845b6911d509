// The receiver clock offsets a pseudorange allows: those with which a satellite of its system can give it to a
// receiver on the earth or in the air, and, where the receiver's position is known, those with which its satellite
// gives it there. A receiver's clock offset is common to every pseudorange of its epoch, whatever it is, so a
// pseudorange is judged beside the others by the offsets it allows (clock_agreement.hpp), never by itself.
#pragma once

namespace lumo::engine {

// The receiver clock offset a pseudorange may carry (s): receivers set their clocks from the signals' time, many
// let them drift by milliseconds before they steer them, and some start tens of milliseconds off; an offset of a
// second or more would be no clock offset but a wrong epoch time.
inline constexpr double kLongestReceiverClock = 1.0;

// How far from the earth's surface a receiver can be (m): on the earth or in the air, not far above it.
inline constexpr double kFarthestFromTheEarth = 100e3;

// How far a receiver's given position may be off before its pseudoranges no longer fit it (m): farther than any
// surveyed or typed-in position is, near enough that one hundreds of kilometres off is noticed. Two pseudoranges
// fit a position together when their differences from their satellites' ranges are at most twice this apart.
inline constexpr double kLongestPositionError = 100e3;

// The height (m) of an ECEF position above the earth's ellipsoid, along the line from the earth's centre (within
// metres of the height along the normal, up to hundreds of kilometres away from the surface).
double height_above_the_earth(const double* position);

// Receiver clock offsets as lengths (m) from lowest to highest; empty when lowest > highest or either is NaN.
struct ClockWindow {
  double lowest, highest;

  bool empty() const { return !(lowest <= highest); }
  bool holds(double offset) const { return lowest <= offset && offset <= highest; }
};

inline constexpr ClockWindow kNoOffsets = {1.0, 0.0};

// The ranges (m) a satellite of one system can give a receiver on the earth or in the air: from the nearest its
// orbits come to the receiver to the farthest a satellite above the receiver's horizon is (less than its distance
// from the earth's centre), widened by the satellite's clock offset.
struct SystemRanges {
  double nearest, farthest;
};

// The ranges of satellite sat's system; none (nearest > farthest) for a satellite number of no system.
SystemRanges system_ranges(int sat);

// The clock offsets within kLongestReceiverClock with which a pseudorange (m) is one of a system's ranges; empty
// for a pseudorange that is not finite.
ClockWindow offsets_anywhere(const SystemRanges& ranges, double pseudorange);

// The clock offsets within kLongestReceiverClock with which a pseudorange (m) fits the geometric range (m) and
// the satellite clock offset (s) of its satellite at a receiver's given position, that position being off by as
// much as kLongestPositionError.
ClockWindow offsets_at(double pseudorange, double range, double satellite_clock);

}  // namespace lumo::engine

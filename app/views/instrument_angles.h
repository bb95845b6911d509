// The needle angles of the dashboard's instruments, in whole degrees clockwise on screen, truncated toward
// zero: speed and knots needles (9 o'clock at 0), the altimeter's long and short pointers and the compass card.
#pragma once

struct InstrumentAngles {
  static constexpr double kKmhPerKnot = 1.852;
  double speedKnots = 0;
  int speedAngle = -42;
  int knotsAngle = -42;
  int longPointerAngle = -90;
  int shortPointerAngle = 0;
  int headingAngle = 0;
};

// From speed in km/h, altitude in metres and heading in degrees. Values out of range or not numbers leave
// the needles at their rest positions.
InstrumentAngles instrumentAngles(double speedKmh, double altitudeMetres, double headingDegrees);

// Conversions of the quality-check toolkit.
#pragma once

// NMEA position "dddmm.mmmm" as decimal degrees; no range checks.
double dmm2deg(double x);

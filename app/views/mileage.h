// The distance between two successive positions of a trip, on a sphere of the Earth's mean radius.
#pragma once

// Metres from (latitude1, longitude1) to (latitude2, longitude2), all in degrees. The longitude difference is
// taken the short way round, so a track across the ±180° meridian adds only what it travelled.
double mileageStepMetres(double latitude1, double longitude1, double latitude2, double longitude2);

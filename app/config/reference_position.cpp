#include "reference_position.h"

#include "lumo_rtk_geometry.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

}  // namespace

Geodetic ecefToGeodetic(const Cartesian& position) {
  const double ecef[3] = {position.x, position.y, position.z};
  double geodetic[3];
  LUMO_ecef2pos(ecef, geodetic);
  return {geodetic[0], geodetic[1], geodetic[2]};
}

Cartesian geodeticToEcef(const Geodetic& degrees) {
  const double geodetic[3] = {degrees.latitude * kDegreesToRadians, degrees.longitude * kDegreesToRadians,
                              degrees.height};
  double ecef[3];
  LUMO_pos2ecef(geodetic, ecef);
  return {ecef[0], ecef[1], ecef[2]};
}

int registerSaveCoordinateType() {
  static const int id = qRegisterMetaType<SaveCoordinate>("SaveCoordinate");
  return id;
}

#include "gps_time.h"

#include <cmath>

#include "lumo_rtk_time.h"

namespace {
constexpr double kMillisecondsPerSecond = 1000.0;
}  // namespace

QDateTime gpsTimeToUtc(const LUMO_TIME_S& gpsTime) {
  const LUMO_TIME_S utc = LUMO_gpst2utc(gpsTime);
  const auto milliseconds =
      static_cast<qint64>(std::trunc((static_cast<double>(utc.time) + utc.sec) * kMillisecondsPerSecond));
  return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

#include "crawler_walk.h"

#include <algorithm>
#include <cmath>

namespace ntrip {
namespace {

constexpr int kSecondsPerMinute = 60;

// Positions along one side: the span's whole steps and the start.
double stepsAcross(double span, double step) { return std::floor(span / step) + 1; }

}  // namespace

CrawlerCheck checkCrawlerArea(const CrawlerArea& area) {
  if (!(std::isfinite(area.step) && area.step > 0)) return CrawlerCheck::BadStep;
  const double rows = stepsAcross(std::fabs(area.latitude2 - area.latitude1), area.step);
  const double columns = stepsAcross(std::fabs(area.longitude2 - area.longitude1), area.step);
  // A span that is no number, or endless, fails this too.
  if (!(rows * columns <= kMaxCrawlerPositions)) return CrawlerCheck::TooLong;
  return CrawlerCheck::Ok;
}

QVector<CrawlerPoint> crawlerWalk(const CrawlerArea& area) {
  const double minLat = std::min(area.latitude1, area.latitude2);
  const double maxLat = std::max(area.latitude1, area.latitude2);
  const double minLon = std::min(area.longitude1, area.longitude2);
  const double maxLon = std::max(area.longitude1, area.longitude2);
  QVector<CrawlerPoint> walk;
  int number = 0;
  bool eastward = true;
  for (double latitude = minLat; latitude <= maxLat; latitude += area.step) {
    const double start = eastward ? minLon : maxLon;
    const double step = eastward ? area.step : -area.step;
    for (double longitude = start; longitude >= minLon && longitude <= maxLon; longitude += step) {
      ++number;
      walk.append({latitude, longitude, static_cast<double>(number % kSecondsPerMinute)});
      // A step too small to change the value would never end the row.
      if (longitude + step == longitude) break;
    }
    eastward = !eastward;
    if (latitude + area.step == latitude) break;
  }
  return walk;
}

QList<QByteArray> crawlerSentences(const QVector<CrawlerPoint>& walk) {
  QList<QByteArray> sentences;
  sentences.reserve(2 * walk.size());
  for (const CrawlerPoint& point : walk) {
    sentences.append(crawlerGga(point));
    sentences.append(crawlerRmc(point));
  }
  return sentences;
}

}  // namespace ntrip

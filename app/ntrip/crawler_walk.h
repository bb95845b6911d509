// The crawler's walk over a rectangle: rows from the southern edge up, serpentine (each row starts at its own
// edge), positions advanced by repeated addition of the step, numbered from 1 with seconds = number mod 60.
#pragma once

#include <QByteArray>
#include <QList>
#include <QVector>

#include "nmea_sentences.h"

namespace ntrip {

// Longer walks are refused before anything is generated.
constexpr double kMaxCrawlerPositions = 1000000;

struct CrawlerArea {
  double latitude1 = 0;
  double longitude1 = 0;
  double latitude2 = 0;
  double longitude2 = 0;
  double step = 0;  // degrees, for both latitude and longitude
};

enum class CrawlerCheck { Ok, BadStep, TooLong };

// Whether the walk can be generated: a positive finite step and at most kMaxCrawlerPositions positions.
CrawlerCheck checkCrawlerArea(const CrawlerArea& area);
// The positions in walking order; call only for an area that passed the check.
QVector<CrawlerPoint> crawlerWalk(const CrawlerArea& area);
// Each position's GGA, then its RMC.
QList<QByteArray> crawlerSentences(const QVector<CrawlerPoint>& walk);

}  // namespace ntrip

// The polar sky plot: north up, azimuth clockwise, the zenith in the centre and the horizon on the outer
// ring; each satellite drawn as its constellation's badge with its number below it.
#pragma once

#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QWidget>

class QPainter;

struct SkyMapSatellite {
  int system;     // after GPS numbers have been placed in their constellation
  int satellite;  // as the table reports it
  int azimuth;    // degrees clockwise from north
  int elevation;  // degrees above the horizon
};
// The same satellite: same system and number, wherever it stands.
bool operator==(const SkyMapSatellite& a, const SkyMapSatellite& b);
uint qHash(const SkyMapSatellite& satellite, uint seed = 0);

// Ring label -> radius fraction (90 - elevation) / 90 of the horizon and the elevations 10, 30 and 60.
extern const QMap<QString, double> skyRingTable;

// Geometry of the plot, in pixels from the centre (screen y grows downwards).
int skyRadius(int width, int height);
// The outer end of the spoke at azimuth `degrees`.
QPoint spokeEnd(int degrees, int radius);
// Where the label of that spoke is centred: N, E, S, W 10 px beyond the end, the numbers 12 px out on both axes.
QPoint spokeLabelPoint(int degrees, QPoint end);
// The baseline start of a ring's label, on the 45-degree line.
QPoint ringLabelPoint(double ringRadius);
// The place of a satellite; elevations outside 0 to 90 land outside the horizon or beyond the zenith.
QPointF satellitePoint(int azimuth, int elevation, int radius);
// The top-left corner of a badge centred on that place, and the centre of the number below it.
QPoint badgeCorner(QPointF place);
QPoint numberCentre(QPointF place);

// Draws `text` centred on (x, y) in the plot's font and `colour`; the painter keeps both afterwards.
void drawCenteredText(QPainter& painter, int x, int y, const QString& text, const QColor& colour, int flags);

class SkyMap : public QWidget {
  Q_OBJECT

 public:
  // Side of a drawn badge.
  static constexpr int kBadgeSize = 16;

  explicit SkyMap(QWidget* parent = nullptr);
  ~SkyMap() override;

  QSet<SkyMapSatellite> satellites;  // filled by the owning view
  int radius = 0;                    // of the last paint

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void loadBadges();
  void drawSatellites(QPainter& painter);

  QMap<int, QPixmap> constellationIcons;  // read at the first paint
};

// The online map view: the receiver's track as markers on a web map page. A marker goes to the page whenever
// the position has moved beyond a small threshold since the last one; the page can keep the newest centred.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "map_page_driver.h"

namespace Ui {
class MapWebViewWindow;
}

class MapWebViewWindow : public QWidget {
  Q_OBJECT

 public:
  // The page types loadMap takes; any other value chooses by the system locale.
  static constexpr int kChooseByLocale = 0;
  static constexpr int kOpenStreetMap = 3;
  static constexpr int kTianDiTu = 4;
  // Both coordinates must stay within this many degrees of the last marker for a position to be skipped.
  static constexpr double kMarkerThresholdDegrees = 0.00005;

  explicit MapWebViewWindow(QWidget* parent = nullptr);
  ~MapWebViewWindow() override;

  void loadMap(int type);
  void addMarker(double latitude, double longitude);
  void removeOverlay();
  int chosenMapType() const { return mapType; }

 public slots:
  void applySettings();

 private:
  struct LastMarker {
    double latitude;
    double longitude;
  };

  void loadUserPage();

  Ui::MapWebViewWindow* ui;
  std::unique_ptr<MapPageDriver> webView;
  int mapType = kChooseByLocale;
  std::optional<LastMarker> last;
};

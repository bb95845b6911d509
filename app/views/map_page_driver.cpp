#include "map_page_driver.h"

#include <QGuiApplication>
#include <QWidget>

#include "web_engine_page_driver.h"

namespace {

// Without a display (the offscreen platform) the web engine never renders a page, so a blank widget stands in
// for it and the scripts go nowhere, as they would on a page that failed to load.
class BlankPageDriver : public MapPageDriver {
 public:
  QWidget* widget() override { return &blank; }
  void load(const QUrl&) override {}
  void runScript(const QString&) override {}

 private:
  QWidget blank;
};

MapPageDriverFactory& installedFactory() {
  static MapPageDriverFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<MapPageDriver> makeBlankMapPageDriver() { return std::make_unique<BlankPageDriver>(); }

void setMapPageDriverFactory(MapPageDriverFactory factory) { installedFactory() = std::move(factory); }

std::unique_ptr<MapPageDriver> makeMapPageDriver() {
  if (installedFactory()) return installedFactory()();
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return makeBlankMapPageDriver();
  return std::make_unique<WebEnginePageDriver>();
}

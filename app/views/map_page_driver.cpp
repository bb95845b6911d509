#include "map_page_driver.h"

#include <QGuiApplication>
#include <QWidget>

#include "program_module.h"
#include "web_map_module.h"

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

// The web module's driver maker, opened at the first call and kept for the whole run; null when the module
// cannot be opened, which the log tells once.
WebMapDriverMaker webMapDriverMaker() {
  static const auto maker = reinterpret_cast<WebMapDriverMaker>(
      dv::programModuleEntry(kWebMapModule, kWebMapEntry, "The online map shows no page"));
  return maker;
}

}  // namespace

std::unique_ptr<MapPageDriver> makeBlankMapPageDriver() { return std::make_unique<BlankPageDriver>(); }

void setMapPageDriverFactory(MapPageDriverFactory factory) { installedFactory() = std::move(factory); }

std::unique_ptr<MapPageDriver> makeMapPageDriver() {
  if (installedFactory()) return installedFactory()();
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return makeBlankMapPageDriver();
  // The web engine is loaded when the user first opens the map, not when the view is made.
  return makeMapPageDriverWhenShown([]() -> std::unique_ptr<MapPageDriver> {
    if (WebMapDriverMaker maker = webMapDriverMaker()) return std::unique_ptr<MapPageDriver>(maker());
    return makeBlankMapPageDriver();
  });
}

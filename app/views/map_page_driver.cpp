#include "map_page_driver.h"

#include <QGuiApplication>
#include <QLabel>
#include <QtDebug>

#include "program_module.h"
#include "web_engine_start.h"
#include "web_map_module.h"

namespace {

// Stands in for a page that cannot be shown: a label, blank or with a notice, and the scripts go nowhere, as
// they would on a page that failed to load.
class StandInPageDriver : public MapPageDriver {
 public:
  explicit StandInPageDriver(const QString& notice) : label(notice) {
    label.setTextFormat(Qt::PlainText);
    label.setAlignment(Qt::AlignCenter);
  }
  QWidget* widget() override { return &label; }
  void load(const QUrl&) override {}
  void runScript(const QString&) override {}

 private:
  QLabel label;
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

std::unique_ptr<MapPageDriver> makeBlankMapPageDriver() { return makeNoticeMapPageDriver({}); }

std::unique_ptr<MapPageDriver> makeNoticeMapPageDriver(const QString& notice) {
  return std::make_unique<StandInPageDriver>(notice);
}

void setMapPageDriverFactory(MapPageDriverFactory factory) { installedFactory() = std::move(factory); }

std::unique_ptr<MapPageDriver> makeMapPageDriver() {
  if (installedFactory()) return installedFactory()();
  // Without a display (the offscreen platform) the web engine never renders a page.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return makeBlankMapPageDriver();
  // The web engine is loaded when the user first opens the map, not when the view is made, and never when it
  // would end the program.
  return makeMapPageDriverWhenShown([]() -> std::unique_ptr<MapPageDriver> {
    QString obstacle = webEngineStartObstacle(currentWebEngineStartConditions());
    if (obstacle.isEmpty()) {
      if (WebMapDriverMaker maker = webMapDriverMaker()) return std::unique_ptr<MapPageDriver>(maker());
      obstacle = QStringLiteral("without its module %1").arg(QLatin1String(kWebMapModule));
    }
    const QString notice = mapUnavailableNotice(obstacle);
    qWarning().noquote() << notice;
    return makeNoticeMapPageDriver(notice);
  });
}

// What the online map view needs of a web view: a widget to show, a page to load and scripts to run without
// waiting for them. The program uses the web engine; tests without a browser install their own driver.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

class MapPageDriver {
 public:
  virtual ~MapPageDriver() = default;
  // The widget that shows the page; the map window lays it out and owns it.
  virtual QWidget* widget() = 0;
  virtual void load(const QUrl& url) = 0;
  // Fire and forget: nothing is awaited and no result is read.
  virtual void runScript(const QString& script) = 0;
};

using MapPageDriverFactory = std::function<std::unique_ptr<MapPageDriver>()>;

// The driver every new map window gets; an empty factory restores the program's own choice.
void setMapPageDriverFactory(MapPageDriverFactory factory);
std::unique_ptr<MapPageDriver> makeMapPageDriver();
// A driver whose widget stays blank and whose loads and scripts go nowhere.
std::unique_ptr<MapPageDriver> makeBlankMapPageDriver();
// The same with a one-line notice in place of the page.
std::unique_ptr<MapPageDriver> makeNoticeMapPageDriver(const QString& notice);
// A driver that makes its page with `make` when its widget is first shown, and hands it then the last load and
// the scripts sent since; until then nothing of the page exists.
std::unique_ptr<MapPageDriver> makeMapPageDriverWhenShown(MapPageDriverFactory make);

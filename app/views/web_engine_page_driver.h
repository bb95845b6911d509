// The map page driver of the program: a web engine view whose local pages may not read other local files and
// whose certificate handling is the engine's own (no error is ever accepted). Scripts sent while a page loads
// run once it has loaded (none if it fails).
#pragma once

#include <QStringList>

#include "map_page_driver.h"

class QWebEngineView;

class WebEnginePageDriver : public MapPageDriver {
 public:
  WebEnginePageDriver();
  ~WebEnginePageDriver() override;
  QWidget* widget() override;
  void load(const QUrl& url) override;
  void runScript(const QString& script) override;
  QWebEngineView* view() const { return webView; }

 private:
  QWebEngineView* webView;
  bool loading = false;
  QStringList waiting;
};

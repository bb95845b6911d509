// The map page driver of the program: a web engine view whose local pages may not read other local files and
// whose certificate handling is the engine's own (no error is ever accepted). Scripts sent while a page loads
// run once it has loaded (none if it fails).
#pragma once

#include <QStringList>

#include "map_page_driver.h"

class QWebEngineView;

// Makes the web engine draw its pages in software and its views paint them as any other widget, which takes
// effect when it is called before the engine starts (its first view or profile); the driver calls it as it is
// made. Drawn with OpenGL, a web view makes every repaint of its window (of any widget in it) a composition of
// the whole window in OpenGL, which without a GPU (a virtual machine, a remote desktop) is drawn in software at
// great cost: the views' refresh then keeps a core half busy and a long conversion beside the map slows several
// times. The map's page needs no GPU.
void drawWebPagesInSoftware();

class WebEnginePageDriver : public MapPageDriver {
 public:
  WebEnginePageDriver();
  ~WebEnginePageDriver() override;
  QWidget* widget() override;
  void load(const QUrl& url) override;
  void runScript(const QString& script) override;
  QWebEngineView* view() const { return webView; }

 private:
  QWebEngineView* webView = nullptr;
  bool loading = false;
  QStringList waiting;
};

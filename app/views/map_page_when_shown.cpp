#include <QVBoxLayout>
#include <QWidget>

#include "map_page_driver.h"
#include "when_first_shown.h"

namespace {

// Stands in for the page until its widget is first shown, then makes it inside that widget. Until then it keeps
// what the page must show: the address of the last load and the scripts sent since (a load starts a new page,
// so the scripts sent before it are dropped).
class PageWhenShown : public MapPageDriver {
 public:
  explicit PageWhenShown(MapPageDriverFactory make) : make(std::move(make)), holder(new QWidget) {
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    whenFirstShown(holder, [this] { makePage(); });
  }
  // The page's widget leaves the holder as it is deleted.
  ~PageWhenShown() override {
    page.reset();
    delete holder;
  }
  QWidget* widget() override { return holder; }
  void load(const QUrl& url) override {
    if (page) {
      page->load(url);
      return;
    }
    pendingUrl = url;
    pendingScripts.clear();
  }
  void runScript(const QString& script) override {
    if (page) {
      page->runScript(script);
      return;
    }
    pendingScripts << script;
  }

 private:
  void makePage() {
    page = make();
    holder->layout()->addWidget(page->widget());
    page->widget()->show();  // a widget added to a shown one would only be shown later, from the event loop
    if (!pendingUrl.isEmpty()) page->load(pendingUrl);
    for (const QString& script : pendingScripts) page->runScript(script);
    pendingScripts.clear();
  }

  MapPageDriverFactory make;
  QWidget* holder;
  std::unique_ptr<MapPageDriver> page;
  QUrl pendingUrl;
  QStringList pendingScripts;
};

}  // namespace

std::unique_ptr<MapPageDriver> makeMapPageDriverWhenShown(MapPageDriverFactory make) {
  return std::make_unique<PageWhenShown>(std::move(make));
}

#include "web_engine_page_driver.h"

#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

void drawWebPagesInSoftware() { QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software); }

WebEnginePageDriver::WebEnginePageDriver() {
  drawWebPagesInSoftware();
  webView = new QWebEngineView;
  webView->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  QObject::connect(webView, &QWebEngineView::loadFinished, webView, [this](bool loaded) {
    if (!loading) return;
    loading = false;
    // One script for all that waited: a long track hidden until now reaches the page in one call.
    if (loaded && !waiting.isEmpty()) webView->page()->runJavaScript(waiting.join(QStringLiteral(";\n")));
    waiting.clear();
  });
}

// The driver owns its view wherever it is laid out; deleting a child widget takes it out of its parent.
WebEnginePageDriver::~WebEnginePageDriver() { delete webView; }

QWidget* WebEnginePageDriver::widget() { return webView; }

void WebEnginePageDriver::load(const QUrl& url) {
  waiting.clear();
  loading = true;
  webView->load(url);
}

// A page still loading would lose a script run now: it waits for the page.
void WebEnginePageDriver::runScript(const QString& script) {
  if (loading) {
    waiting << script;
    return;
  }
  webView->page()->runJavaScript(script);
}

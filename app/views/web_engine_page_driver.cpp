#include "web_engine_page_driver.h"

#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

WebEnginePageDriver::WebEnginePageDriver() : webView(new QWebEngineView) {
  webView->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
}

// The driver owns its view wherever it is laid out; deleting a child widget takes it out of its parent.
WebEnginePageDriver::~WebEnginePageDriver() { delete webView; }

QWidget* WebEnginePageDriver::widget() { return webView; }

void WebEnginePageDriver::load(const QUrl& url) { webView->load(url); }

void WebEnginePageDriver::runScript(const QString& script) { webView->page()->runJavaScript(script); }

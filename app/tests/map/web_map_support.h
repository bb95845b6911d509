// What the map tests need around the real web engine: every request the pages make is listed and none leaves
// the machine (map tiles can be sent to a tile server of the test's own on 127.0.0.1), scripts are evaluated
// with a bounded wait, and the map window's driver is kept so that its web view can be reached.
#pragma once

#include <QBuffer>
#include <QImage>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <memory>

#include "map_web_view_window.h"
#include "pseudo_terminal.h"
#include "web_engine_page_driver.h"

namespace dv::test {

// Starting the engine and loading OpenLayers can take long on a busy machine.
constexpr int kPageMs = 60000;
constexpr int kScriptMs = 20000;

struct PageRequest {
  QUrl url;
  QWebEngineUrlRequestInfo::ResourceType type;
  QUrl page;  // of the page that asked
};

// Lists the requests of every page of the engine's default profile while it exists. Making it starts the engine
// as the program's map driver does, its pages drawn in software.
class RequestList : public QWebEngineUrlRequestInterceptor {
 public:
  RequestList() {
    drawWebPagesInSoftware();
    QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(this);
  }
  ~RequestList() override { QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr); }
  RequestList(const RequestList&) = delete;
  RequestList& operator=(const RequestList&) = delete;

  // Local schemes pass; tile requests go to `tileServer` when one is set; everything else is refused.
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    QMutexLocker lock(&mutex);
    seen.append({url, info.resourceType(), info.firstPartyUrl()});
    if (url.scheme() == QLatin1String("qrc") || url.scheme() == QLatin1String("file") ||
        url.scheme() == QLatin1String("data")) {
      return;
    }
    if (url.host() == QLatin1String("tile.openstreetmap.org") && tileServer.isValid()) {
      QUrl local = tileServer;
      local.setPath(url.path());
      info.redirect(local);
      return;
    }
    if (url.host() == QLatin1String("127.0.0.1")) return;
    info.block(true);
  }
  QList<PageRequest> requests() const {
    QMutexLocker lock(&mutex);
    return seen;
  }
  void setTileServer(const QUrl& url) {
    QMutexLocker lock(&mutex);
    tileServer = url;
  }

 private:
  mutable QMutex mutex;
  QList<PageRequest> seen;
  QUrl tileServer;
};

// Answers every request with one generated 256 x 256 PNG tile of a single colour.
class TileServer {
 public:
  static constexpr QRgb kTileColour = 0xff1e8c5a;

  TileServer() {
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(kTileColour);
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
    server.listen(QHostAddress::LocalHost);
  }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())); }
  int served() const { return count; }

 private:
  void answer(QTcpSocket* socket) {
    QByteArray& request = pending[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    pending.remove(socket);
    ++count;
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(png.size()) + "\r\n\r\n" + png);
    socket->disconnectFromHost();
  }

  QTcpServer server;
  QByteArray png;
  QHash<QTcpSocket*, QByteArray> pending;
  int count = 0;
};

// The real web view, with the scripts the map window runs in it listed.
class RecordingWebDriver : public WebEnginePageDriver {
 public:
  void runScript(const QString& script) override {
    scripts << script;
    WebEnginePageDriver::runScript(script);
  }
  QStringList scripts;
};

// Installs a factory that hands new map windows the recording web driver and keeps the last one made.
class KeptDriver {
 public:
  KeptDriver() {
    setMapPageDriverFactory([this] {
      auto driver = std::make_unique<RecordingWebDriver>();
      last = driver.get();
      return driver;
    });
  }
  ~KeptDriver() { setMapPageDriverFactory({}); }
  QWebEngineView* view() const { return last ? last->view() : nullptr; }
  QStringList scripts() const { return last ? last->scripts : QStringList(); }

 private:
  RecordingWebDriver* last = nullptr;
};

// The script's value, or an invalid QVariant when the page has not answered in time.
inline QVariant evaluate(QWebEngineView* view, const QString& script, int timeoutMs = kScriptMs) {
  auto answer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
  view->page()->runJavaScript(script, [answer](const QVariant& value) { *answer = {true, value}; });
  if (!waitUntil([&] { return answer->first; }, timeoutMs)) return {};
  return answer->second;
}

// Waits until the script evaluates to true.
inline bool pageReaches(QWebEngineView* view, const QString& condition, int timeoutMs = kPageMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeoutMs) {
    if (evaluate(view, condition).toBool()) return true;
    QTest::qWait(50);
  }
  return false;
}

// Waits until the page has drawn the frames asked for so far, and what each of them asked of the next (the
// redraw of a centring, say).
inline bool framesDrawn(QWebEngineView* view) {
  evaluate(view, QStringLiteral("window.framesDrawn = false; requestAnimationFrame(function () { "
                                "requestAnimationFrame(function () { window.framesDrawn = true; }); });"));
  return pageReaches(view, QStringLiteral("window.framesDrawn === true"));
}

// Waits until the page can take markers and, having found no map tiles (nothing leaves the machine), draws its
// grid.
inline bool offlinePageReady(QWebEngineView* view) {
  return pageReaches(view, QStringLiteral("typeof addmarker === 'function' && track.state().grid"));
}

// What the page's track holds.
struct TrackState {
  int count = -1;
  double longitude = 0, latitude = 0;
  bool grid = false;
};
inline TrackState trackState(QWebEngineView* view) {
  const QVariantMap state = evaluate(view, QStringLiteral("track.state()")).toMap();
  if (state.isEmpty()) return {};
  return {state.value("count").toInt(), state.value("lon").toDouble(), state.value("lat").toDouble(),
          state.value("grid").toBool()};
}

}  // namespace dv::test

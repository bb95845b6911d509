#include "map_web_view_window.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMetaEnum>
#include <QSettings>
#include <cmath>

#include "dv_global.h"
#include "map_user_page.h"
#include "ui_map_web_view_window.h"

namespace {

const char* const kOpenStreetMapUrl = "qrc:/OnlineMap/OSM.html";
const char* const kTianDiTuTemplate = ":/OnlineMap/TianDiMap.html";
const char* const kUserPagePath = "./OnlineMap/user.html";
const char* const kMapKeySetting = "TianDiMapKey";
constexpr int kCoordinateDecimals = 8;

QString fixedDegrees(double value) { return QString::number(value, 'f', kCoordinateDecimals); }

int mapTypeForLocale() {
  const QLocale::Country country = QLocale::system().country();
  qDebug() << "locale:" << QMetaEnum::fromType<QLocale::Country>().valueToKey(country);
  const bool chinese = country == QLocale::China || country == QLocale::Taiwan || country == QLocale::HongKong;
  return chinese ? MapWebViewWindow::kTianDiTu : MapWebViewWindow::kOpenStreetMap;
}

}  // namespace

MapWebViewWindow::MapWebViewWindow(QWidget* parent)
    : QWidget(parent), ui(new Ui::MapWebViewWindow), webView(makeMapPageDriver()) {
  ui->setupUi(this);
  setWindowTitle(tr("Online Map"));
  setWindowIcon(QIcon(QStringLiteral(":/images/onLineMap.png")));
  ui->gridLayout->addWidget(webView->widget());
  loadMap(kChooseByLocale);
}

// The page goes before the form: the driver's widget leaves the layout as it is deleted.
MapWebViewWindow::~MapWebViewWindow() {
  webView.reset();
  delete ui;
}

void MapWebViewWindow::loadMap(int type) {
  if (type != kOpenStreetMap && type != kTianDiTu) {
    mapType = mapTypeForLocale();
    type = mapType;
  }
  if (type == kOpenStreetMap) {
    webView->load(QUrl(QString::fromLatin1(kOpenStreetMapUrl)));
  } else {
    loadUserPage();
  }
}

void MapWebViewWindow::loadUserPage() {
  QFile templateFile(QString::fromLatin1(kTianDiTuTemplate));
  templateFile.open(QIODevice::ReadOnly);
  const QString pageTemplate = QString::fromUtf8(templateFile.readAll());
  const QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
  const QString key = map_user_page::acceptedKey(settings.value(QLatin1String(kMapKeySetting)).toString());
  const QString path = QString::fromLatin1(kUserPagePath);
  // A page that cannot be written leaves an earlier copy, if any, to be shown.
  if (!map_user_page::write(path, map_user_page::fill(pageTemplate, key))) qWarning("NO OPen!!!!!!");
  webView->load(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void MapWebViewWindow::addMarker(double latitude, double longitude) {
  // A position that is no number would only break the page's script.
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return;
  if (last && std::fabs(last->latitude - latitude) < kMarkerThresholdDegrees &&
      std::fabs(last->longitude - longitude) < kMarkerThresholdDegrees) {
    return;
  }
  last = LastMarker{latitude, longitude};
  webView->runScript(QStringLiteral("addmarker(%1,%2)").arg(fixedDegrees(longitude), fixedDegrees(latitude)));
}

void MapWebViewWindow::removeOverlay() { webView->runScript(QStringLiteral("remove_overlay()")); }

void MapWebViewWindow::applySettings() {
  if (mapType == kTianDiTu) loadMap(kTianDiTu);
}

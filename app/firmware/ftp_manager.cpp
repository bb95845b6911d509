#include "ftp_manager.h"

#include <QFile>
#include <QNetworkRequest>
#include <QTimer>
#include <QtDebug>

namespace {
constexpr char kLocalPath[] = "localPath";
constexpr char kWritten[] = "written";
const QString kScheme = QStringLiteral("ftp");
}  // namespace

FTP_Manager::FTP_Manager(QObject* parent) : QObject(parent) { url.setScheme(kScheme); }

// Downloads still running end with the window that waits for them.
FTP_Manager::~FTP_Manager() {
  for (QNetworkReply* reply : manager.findChildren<QNetworkReply*>()) {
    reply->disconnect(this);
    reply->abort();
  }
}

void FTP_Manager::setEndpoint(const FtpEndpoint& endpoint) {
  url.setHost(endpoint.host, QUrl::DecodedMode);
  url.setPort(endpoint.port);
  url.setUserName(endpoint.user, QUrl::DecodedMode);
  url.setPassword(endpoint.password, QUrl::DecodedMode);
  timeoutMs = endpoint.timeoutMs;
}

QNetworkReply* FTP_Manager::download(QString remotePath, QString localPath) {
  // A path relative to the login folder leaves the URL "invalid" to QUrl; the manager fetches it all the same.
  url.setPath(remotePath, QUrl::DecodedMode);
  QNetworkReply* reply = manager.get(QNetworkRequest(url));
  reply->setProperty(kLocalPath, localPath);
  connect(reply, &QNetworkReply::finished, this, &FTP_Manager::downloadFinished);
  connect(reply, &QNetworkReply::errorOccurred, this, &FTP_Manager::error);
  // The manager's own transfer time limit does not reach FTP replies: a server that goes quiet for the limit
  // cancels the download here.
  if (timeoutMs > 0) {
    auto* quiet = new QTimer(reply);
    quiet->setSingleShot(true);
    connect(quiet, &QTimer::timeout, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::downloadProgress, quiet, [quiet] { quiet->start(); });
    quiet->start(timeoutMs);
  }
  return reply;
}

bool FTP_Manager::isWritten(const QNetworkReply* reply) { return reply->property(kWritten).toBool(); }

void FTP_Manager::uploadFinished() {}

void FTP_Manager::downloadFinished() {
  auto* reply = qobject_cast<QNetworkReply*>(sender());
  if (reply == nullptr || reply->error() != QNetworkReply::NoError) return;
  QFile file(reply->property(kLocalPath).toString());
  const QByteArray data = reply->readAll();
  // A file that cannot be written whole fails the download.
  const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size() &&
                       file.flush();
  file.close();
  reply->setProperty(kWritten, written && file.error() == QFileDevice::NoError);
}

void FTP_Manager::error(QNetworkReply::NetworkError code) { qDebug() << "FTP error code" << static_cast<int>(code); }

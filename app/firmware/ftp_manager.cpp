#include "ftp_manager.h"

#include <QTimer>
#include <QtDebug>

#include "download_file.h"
#include "ftp_reply.h"

namespace {
const QString kScheme = QStringLiteral("ftp");
}  // namespace

FTP_Manager::FTP_Manager(QObject* parent) : QObject(parent) { url.setScheme(kScheme); }

// Downloads still running end with the window that waits for them.
FTP_Manager::~FTP_Manager() {
  for (QNetworkReply* reply : findChildren<QNetworkReply*>(QString(), Qt::FindDirectChildrenOnly)) {
    reply->disconnect(this);
    reply->abort();
  }
}

void FTP_Manager::setEndpoint(const FtpEndpoint& endpoint) {
  url.setHost(endpoint.host, QUrl::DecodedMode);
  url.setPort(endpoint.port);
  url.setUserName(endpoint.user, QUrl::DecodedMode);
  url.setPassword(endpoint.password, QUrl::DecodedMode);
  timeoutMs = endpoint.timeoutMs > 0 ? endpoint.timeoutMs : kDefaultFtpTimeoutMs;
  maxFileBytes = endpoint.maxFileBytes > 0 ? endpoint.maxFileBytes : kDefaultFtpMaxFileBytes;
}

QNetworkReply* FTP_Manager::download(QString remotePath, QString localPath) {
  // A path relative to the login folder leaves the URL "invalid" to QUrl; the path is sent as it is.
  url.setPath(remotePath, QUrl::DecodedMode);
  auto* reply = new FtpReply(url, this);
  new DownloadFile(reply, localPath, maxFileBytes);
  connect(reply, &QNetworkReply::finished, this, &FTP_Manager::downloadFinished);
  connect(reply, &QNetworkReply::errorOccurred, this, &FTP_Manager::error);
  // A server that goes quiet for the limit cancels the download.
  auto* quiet = new QTimer(reply);
  quiet->setSingleShot(true);
  connect(quiet, &QTimer::timeout, reply, &QNetworkReply::abort);
  connect(reply, &QNetworkReply::downloadProgress, quiet, [quiet] { quiet->start(); });
  quiet->start(timeoutMs);
  return reply;
}

QString FTP_Manager::failure(const QNetworkReply* reply) {
  const DownloadFile* file = reply->findChild<DownloadFile*>(QString(), Qt::FindDirectChildrenOnly);
  return file != nullptr ? file->failure() : QStringLiteral("no local file");
}

void FTP_Manager::uploadFinished() {}

void FTP_Manager::downloadFinished() {
  auto* reply = qobject_cast<QNetworkReply*>(sender());
  if (reply == nullptr) return;
  if (auto* file = reply->findChild<DownloadFile*>(QString(), Qt::FindDirectChildrenOnly)) file->finish();
}

void FTP_Manager::error(QNetworkReply::NetworkError code) { qDebug() << "FTP error code" << static_cast<int>(code); }

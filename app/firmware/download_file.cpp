#include "download_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QMetaEnum>
#include <cerrno>
#include <cstdio>

#include "private_files.h"

namespace {
const QString kPartSuffix = QStringLiteral(".part");
}  // namespace

DownloadFile::DownloadFile(QNetworkReply* reply, const QString& path, qint64 limit)
    : QObject(reply), reply(reply), path(path), partPath(path + kPartSuffix), limit(limit) {
  descriptor = dv::openPrivateFile(partPath, O_WRONLY | O_CREAT | O_TRUNC);
  if (descriptor < 0) {
    problem = QStringLiteral("the local file could not be written");
    // Once the caller has connected to the reply: nothing of it can be kept.
    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    return;
  }
  connect(reply, &QNetworkReply::readyRead, this, &DownloadFile::take);
  connect(reply, &QNetworkReply::metaDataChanged, this, &DownloadFile::checkAnnounced);
}

DownloadFile::~DownloadFile() { discard(); }

void DownloadFile::take() {
  const QByteArray data = reply->readAll();
  if (!problem.isEmpty()) return;
  if (written + data.size() > limit) {
    refuse(QStringLiteral("the file is larger than the limit of %1 bytes").arg(limit));
    return;
  }
  for (qint64 done = 0; done < data.size();) {
    const ssize_t moved = ::write(descriptor, data.constData() + done, static_cast<std::size_t>(data.size() - done));
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) {
      refuse(QStringLiteral("the local file could not be written"));
      return;
    }
    done += moved;
  }
  written += data.size();
}

void DownloadFile::checkAnnounced() {
  const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
  if (announced.isValid() && announced.toLongLong() > limit) {
    refuse(QStringLiteral("the file is larger than the limit of %1 bytes").arg(limit));
  }
}

void DownloadFile::refuse(const QString& reason) {
  if (problem.isEmpty()) problem = reason;
  discard();
  if (reply->isRunning()) reply->abort();
}

void DownloadFile::finish() {
  if (!problem.isEmpty() || reply->error() != QNetworkReply::NoError) {
    discard();
    return;
  }
  take();
  // The server's own count of the file: a transfer that ended early (or ran on) is not the file.
  const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
  if (problem.isEmpty() && announced.isValid() && announced.toLongLong() != written) {
    problem = QStringLiteral("%1 bytes arrived of the %2 announced").arg(written).arg(announced.toLongLong());
  }
  if (problem.isEmpty()) {
    const int closed = ::close(descriptor);
    descriptor = -1;
    if (closed != 0) problem = QStringLiteral("the local file could not be written");
  }
  if (problem.isEmpty() && std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(path).constData()) != 0) {
    problem = QStringLiteral("the local file could not be written");
  }
  inPlace = problem.isEmpty();
  if (!inPlace) discard();
}

QString DownloadFile::failure() const {
  if (!problem.isEmpty()) return problem;
  if (reply->error() != QNetworkReply::NoError) {
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error()));
  }
  return inPlace ? QString() : QStringLiteral("the download did not end");
}

void DownloadFile::discard() {
  if (descriptor >= 0) {
    ::close(descriptor);
    descriptor = -1;
  }
  if (!inPlace) QFile::remove(partPath);
}

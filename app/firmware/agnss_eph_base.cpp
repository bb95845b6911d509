#include "agnss_eph_base.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>
#include <QtDebug>

#include "delay.h"
#include "dv_global.h"

namespace {
constexpr int kPollMs = 10;
constexpr int kFtpPort = 21;
const QString kFolder = QStringLiteral("/AGNSS_File/");
}  // namespace

AGNSS_EPH_Base::AGNSS_EPH_Base(QWidget* parent, bool online) : QWidget(parent), online(online) {}

FtpEndpoint AGNSS_EPH_Base::readEndpoint(const QString& prefix, const QString& defaultUser,
                                         const QString& defaultPassword) {
  QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
  settings.beginGroup(QStringLiteral("AGNSS"));
  FtpEndpoint endpoint;
  endpoint.host = settings.value(prefix + QStringLiteral("Host")).toString();
  endpoint.port = settings.value(prefix + QStringLiteral("Port"), kFtpPort).toInt();
  endpoint.user = settings.value(prefix + QStringLiteral("User"), defaultUser).toString();
  endpoint.password = settings.value(prefix + QStringLiteral("Password"), defaultPassword).toString();
  endpoint.timeoutMs = settings.value(QStringLiteral("FtpTimeoutMs"), kDefaultFtpTimeoutMs).toInt();
  endpoint.maxFileBytes = settings.value(QStringLiteral("FtpMaxFileBytes"), kDefaultFtpMaxFileBytes).toLongLong();
  return endpoint;
}

QString AGNSS_EPH_Base::localPath(const QString& name) {
  qDebug().noquote() << QStringLiteral("Application directory is: ") + QCoreApplication::applicationDirPath();
  return QCoreApplication::applicationDirPath() + kFolder + name;
}

bool AGNSS_EPH_Base::fetchFile(FTP_Manager& ftp, const QString& remotePath, const QString& local) {
  qInfo().noquote() << QStringLiteral("get file from ") + remotePath + QStringLiteral(" to ") + local;
  const QPointer<AGNSS_EPH_Base> alive(this);
  const QPointer<QNetworkReply> reply = ftp.download(remotePath, local);
  // The reply's signals, the one that writes the file among them, come during the waits. The window may close
  // meanwhile.
  while (alive && reply && reply->isRunning()) delay(kPollMs);
  if (!alive || !reply) return true;
  const QString failure = FTP_Manager::failure(reply);
  if (!failure.isEmpty()) qInfo().noquote() << QStringLiteral("Cannot get %1: %2").arg(remotePath, failure);
  reply->deleteLater();
  return !failure.isEmpty();
}

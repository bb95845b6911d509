// The client's cloud login: the bootstrap request names the routing endpoint, the device authorisation there
// returns the caster account sealed, and the caster connection follows. The program log gets statuses, sizes and
// member names, never an account, password, device ID, licence key, token, key or IV.
#include <QComboBox>
#include <QDebug>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkRequest>
#include <QSslSocket>

#include "https_post_reply.h"
#include "ntrip_client.h"
#include "pane_writer.h"
#include "ui_ntrip_client.h"

namespace {

constexpr int kRuleLength = 41;
constexpr int kHttpOk = 200;
const QString kJson = QStringLiteral("application/json");

int statusOf(const QNetworkReply* reply) {
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // An answer cut short by an error is no answer.
  return reply->error() == QNetworkReply::NoError || status != kHttpOk ? status : 0;
}

}  // namespace

void NTRIP_Client::ConnectToCloud(bool on) {
  if (!on) return;
  paneWriter->append(QString(kRuleLength, QLatin1Char('-')));
  requestBootstrap();
  qDebug() << "ConnectToCloud" << true;
}

void NTRIP_Client::resetSwitch() {
  ui->connectSwitch->setEnabled(true);
  ui->connectSwitch->setChecked(false);
}

void NTRIP_Client::cloudFailure(const QString& paneLine) {
  paneWriter->append(paneLine);
  resetSwitch();
}

void NTRIP_Client::abortCloudLogin() {
  if (cloudReply.isNull()) return;
  QNetworkReply* running = cloudReply;
  cloudReply.clear();
  running->disconnect(this);
  running->abort();
  running->deleteLater();
}

void NTRIP_Client::requestBootstrap() {
  cloudMcc = ui->lineEdit_MCC->currentText();
  cloudDeviceId = ui->lineEdit_DeviceID->text();
  cloudLicenceKey = ui->lineEdit_LisenceKey->text();
  if (cloudMcc.isEmpty() || cloudDeviceId.isEmpty() || cloudLicenceKey.isEmpty()) {
    cloudFailure(tr("Nolvex RTK form information error !"));
    return;
  }
  if (cloudSettings.bootstrapUrl.isEmpty()) {
    cloudFailure(tr("Nolvex RTK service address not configured !"));
    return;
  }
  qDebug() << "TLS supported:" << QSslSocket::supportsSsl() << QSslSocket::sslLibraryBuildVersionString()
           << QSslSocket::sslLibraryVersionString();
  postCloudRequest(cloudSettings.bootstrapUrl, cloud::bootstrapBody(cloudMcc, cloudSettings.token),
                   &NTRIP_Client::bootstrapFinished);
}

void NTRIP_Client::requestDeviceAuth() {
  postCloudRequest(cloud::deviceAuthUrl(cloudAddress), cloud::deviceAuthBody(cloudDeviceId, cloudLicenceKey),
                   &NTRIP_Client::deviceAuthFinished);
}

void NTRIP_Client::postCloudRequest(const QUrl& url, const QByteArray& body, void (NTRIP_Client::*finished)()) {
  abortCloudLogin();
  QNetworkRequest request(url);
  if (!cloudTlsConfiguration) cloudTlsConfiguration = cloudTls(cloudSettings.caFile);
  request.setSslConfiguration(*cloudTlsConfiguration);
  request.setHeader(QNetworkRequest::ContentTypeHeader, kJson);
  QNetworkReply* posted = new HttpsPostReply(request, body, cloud::kMaxAnswerBytes, cloudDeadlineMs, this);
  cloudReply = posted;
  connect(posted, &QNetworkReply::finished, this, finished);
  connect(posted, &QNetworkReply::errorOccurred, this,
          &NTRIP_Client::httpErrorSlot);
}

QNetworkReply* NTRIP_Client::takeCloudReply() {
  auto* answered = qobject_cast<QNetworkReply*>(sender());
  if (answered == nullptr) return nullptr;
  answered->deleteLater();
  if (answered != cloudReply) return nullptr;
  cloudReply.clear();
  return answered;
}

void NTRIP_Client::httpErrorSlot(QNetworkReply::NetworkError code) {
  paneWriter->append(QStringLiteral("https error: %1\r\n").arg(static_cast<int>(code)));
  resetSwitch();
}

void NTRIP_Client::bootstrapFinished() {
  QNetworkReply* answered = takeCloudReply();
  if (answered == nullptr) return;
  const int status = statusOf(answered);
  const QByteArray body = status == kHttpOk ? answered->readAll() : QByteArray();
  qInfo() << "------BS1-------" << status << body.size() << "bytes";
  if (status != kHttpOk) {
    const QString line = tr("BS1 error %1 !").arg(status);
    qInfo().noquote() << line;
    cloudFailure(line);
    return;
  }
  cloudAddress = cloud::bootstrapAddress(body);
  if (cloudAddress.isEmpty()) {
    cloudFailure(tr("(BS1)Wrong data for the response !"));
    return;
  }
  qDebug() << "BS1 address:" << cloudAddress;
  paneWriter->append(tr("BS1 success."));
  requestDeviceAuth();
}

void NTRIP_Client::deviceAuthFinished() {
  QNetworkReply* answered = takeCloudReply();
  if (answered == nullptr) return;
  const int status = statusOf(answered);
  const QByteArray body = status == kHttpOk ? answered->readAll() : QByteArray();
  qInfo() << "------BS2-------" << status << body.size() << "bytes";
  if (status != kHttpOk) {
    const QString line = tr("BS2 error %1 !").arg(status);
    qInfo().noquote() << line;
    QMessageBox::warning(this, tr("Warning"), line, QMessageBox::Ok);
    resetSwitch();
    return;
  }
  const cloud::AuthAnswer answer = cloud::readDeviceAuth(body, cloudSettings.answerKey, cloudSettings.answerIv);
  qDebug() << "BS2 sealed data:" << answer.sealedBytes << "bytes, opened" << answer.openedBytes << "bytes, members"
           << answer.members;
  switch (answer.verdict) {
    case cloud::AuthAnswer::NoCode:
      resetSwitch();
      return;
    case cloud::AuthAnswer::CodeNot200:
      cloudFailure(tr("BS2 Execute the result code(%1) !").arg(answer.code));
      return;
    case cloud::AuthAnswer::NoData:
      cloudFailure(tr("error BS2 response no data !!!"));
      return;
    case cloud::AuthAnswer::FormatError: {
      const QString line = tr("error BS2 response format error !!!");
      qInfo().noquote() << line;
      cloudFailure(line);
      return;
    }
    case cloud::AuthAnswer::Success:
      break;
  }
  cloudCaster = answer.caster;
  requestMode = answer.caster.sdkType;
  qInfo() << "ntrip type" << requestMode;
  if (requestMode == cloud::kSealedRequests) {
    cloud::fillRequestRecord(answer.caster, &requestRecord);
    qDebug() << cloud::kDeviceAuthType;
  }
  paneWriter->append(tr("BS2 success."));
  ConnectToCloudCaster(requestMode);
}

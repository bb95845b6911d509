#include "cloud_settings.h"

#include <QDebug>
#include <QSettings>
#include <QSslCertificate>
#include <QSslSocket>
#include <QStringList>

#include "dv_global.h"
#include "sdk_request.h"

namespace {

const QString kBootstrapPath = QStringLiteral("/v1/bootstrap/getAddress");
const char kDefaultToken[] = "XvP2aLw8Kd";
const char kDefaultAnswerKey[] = "e7f2d9a5c1b86034";
const char kDefaultAnswerIv[] = "8605173924608813";
const char kDefaultSdkKey[] = "Tm4Kq@Wv8xLr2Hcn";
const char kDefaultSdkIv[] = "HwnRbgTcxEyKmaDf";

QUrl bootstrapEndpoint(const QString& base) {
  const QUrl url(base + kBootstrapPath, QUrl::StrictMode);
  if (base.isEmpty() || !url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return {};
  return url;
}

}  // namespace

CloudSettings readCloudSettings() {
  const QSettings config(dv_global::instance()->configPath(), QSettings::IniFormat);
  const auto text = [&](const char* key, const char* fallback) {
    return config.value(QStringLiteral("Cloud/") + QLatin1String(key), QString::fromLatin1(fallback)).toString();
  };
  CloudSettings settings;
  settings.bootstrapUrl = bootstrapEndpoint(text("BootstrapUrl", ""));
  settings.caFile = text("CaFile", "");
  settings.token = text("Token", kDefaultToken);
  settings.answerKey = text("AnswerKey", kDefaultAnswerKey).toLocal8Bit();
  settings.answerIv = text("AnswerIv", kDefaultAnswerIv).toLocal8Bit();
  settings.sdkKey = text("SdkKey", kDefaultSdkKey).toLocal8Bit();
  settings.sdkIv = text("SdkIv", kDefaultSdkIv).toLocal8Bit();
  return settings;
}

void applySdkSealing(const CloudSettings& settings) {
  QStringList unusable;
  if (settings.sdkKey.size() != kSdkSealBytes) unusable << QStringLiteral("SdkKey");
  if (settings.sdkIv.size() != kSdkSealBytes) unusable << QStringLiteral("SdkIv");
  if (!unusable.isEmpty()) {
    qWarning().noquote() << QStringLiteral("[Cloud] %1 must be %2 bytes long: the built-in request sealing is used")
                                .arg(unusable.join(QStringLiteral(" and ")))
                                .arg(kSdkSealBytes);
    return;
  }
  sdk_set_sealing(reinterpret_cast<const uint8_t*>(settings.sdkKey.constData()),
                  reinterpret_cast<const uint8_t*>(settings.sdkIv.constData()));
}

QSslConfiguration cloudTls(const QString& caFile) {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
  tls.setProtocol(QSsl::TlsV1_2OrLater);
  if (!caFile.isEmpty()) {
    // A list set here replaces the system's, which are otherwise looked up as needed: they are named too.
    tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + QSslCertificate::fromPath(caFile, QSsl::Pem));
  }
  return tls;
}

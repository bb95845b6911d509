#include "cloud_answers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

#include "qaesencryption.h"
#include "sdk_request.h"

namespace cloud {
namespace {

const QString kServiceName = QStringLiteral("ylkd-npe");
const QString kDeviceAuthPath = QStringLiteral("/router/v1/rtk/router/device/auth");
const QString kHttps = QStringLiteral("https");
// Tested in this order; every one must be there.
const char* const kCasterMembers[] = {"port", "ntripUrl", "password", "account", "mountPoint", "deviceId", "sdkType",
                                      "ntripType"};
constexpr int kRecordFieldChars = kSdkFieldBytes - 1;

QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QJsonObject objectOf(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }

bool fitsRecord(const QString& text) { return text.toLocal8Bit().size() <= kRecordFieldChars; }

void copyField(char* field, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit().left(kRecordFieldChars);
  std::memset(field, 0, kSdkFieldBytes);
  std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace

QByteArray bootstrapBody(const QString& mcc, const QString& token) {
  return compact({{QStringLiteral("mcc"), mcc},
                  {QStringLiteral("serviceName"), kServiceName},
                  {QStringLiteral("token"), token}});
}

QByteArray deviceAuthBody(const QString& deviceId, const QString& licenceKey) {
  return compact({{QStringLiteral("deviceID"), deviceId}, {QStringLiteral("licenseKey"), licenceKey}});
}

QString bootstrapAddress(const QByteArray& body) {
  const QJsonObject data = objectOf(body).value(QStringLiteral("data")).toObject();
  const QString address = data.value(QStringLiteral("address")).toString();
  // Where the device ID and licence key go: only to a service that proves who it is.
  const QUrl url(address, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != kHttps || url.host().isEmpty()) return QString();
  return address;
}

QUrl deviceAuthUrl(const QString& address) { return QUrl(address + kDeviceAuthPath, QUrl::TolerantMode); }

AuthAnswer readDeviceAuth(const QByteArray& body, const QByteArray& key, const QByteArray& iv) {
  AuthAnswer answer;
  const QJsonObject object = objectOf(body);
  if (!object.contains(QStringLiteral("code"))) return answer;
  answer.code = object.value(QStringLiteral("code")).toInt();
  if (answer.code != 200) {
    answer.verdict = AuthAnswer::CodeNot200;
    return answer;
  }
  if (!object.contains(QStringLiteral("data"))) {
    answer.verdict = AuthAnswer::NoData;
    return answer;
  }
  answer.verdict = AuthAnswer::FormatError;
  const auto decoded = QByteArray::fromBase64Encoding(object.value(QStringLiteral("data")).toString().toLocal8Bit(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return answer;
  answer.sealedBytes = decoded.decoded.size();
  QAESEncryption cipher(QAESEncryption::Bits128, QAESEncryption::Cbc, QAESEncryption::Pkcs7);
  const QByteArray opened = QAESEncryption::stripPadding(cipher.decrypt(*decoded, key, iv), QAESEncryption::Pkcs7);
  answer.openedBytes = opened.size();
  const QJsonObject sealed = objectOf(opened);
  answer.members = sealed.keys();
  for (const char* member : kCasterMembers) {
    if (!sealed.contains(QLatin1String(member))) return answer;
  }
  CasterAccount& caster = answer.caster;
  caster.host = sealed.value(QStringLiteral("ntripUrl")).toString();
  caster.port = sealed.value(QStringLiteral("port")).toString();
  caster.password = sealed.value(QStringLiteral("password")).toString();
  caster.account = sealed.value(QStringLiteral("account")).toString();
  caster.mountPoint = sealed.value(QStringLiteral("mountPoint")).toString();
  caster.deviceId = sealed.value(QStringLiteral("deviceId")).toString();
  caster.sdkType = sealed.value(QStringLiteral("sdkType")).toInt();
  // The request record holds 31 bytes a field: a longer value would be cut without a word.
  if (caster.sdkType == kSealedRequests &&
      !(fitsRecord(caster.account) && fitsRecord(caster.password) && fitsRecord(caster.deviceId) &&
        fitsRecord(caster.mountPoint))) {
    return answer;
  }
  answer.verdict = AuthAnswer::Success;
  return answer;
}

void fillRequestRecord(const CasterAccount& caster, SdkAuthInfo* record) {
  copyField(record->usr, caster.account);
  copyField(record->pwd, caster.password);
  copyField(record->device_id, caster.deviceId);
  copyField(record->mount_point, caster.mountPoint);
  record->auth_type = kDeviceAuthType;
}

}  // namespace cloud

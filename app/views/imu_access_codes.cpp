#include "imu_access_codes.h"

#include <QCryptographicHash>
#include <QSettings>

#include "dv_global.h"

const char* const kImuAccessDigestsKey = "IMU/AccessCodeDigests";

namespace {
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;
const QString kScheme = QStringLiteral("sha256");
constexpr QChar kSeparator = QLatin1Char('$');

QByteArray digestOf(const QByteArray& salt, const QString& code) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(salt);
  hash.addData(code.toUtf8());
  return hash.result();
}

// Compares every byte whatever the first difference.
bool sameDigest(const QByteArray& a, const QByteArray& b) {
  if (a.size() != kDigestBytes || b.size() != kDigestBytes) return false;
  unsigned char difference = 0;
  for (int i = 0; i < kDigestBytes; ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}
}  // namespace

QStringList defaultImuAccessDigests() {
  return {QStringLiteral("sha256$9c2fb8a1d85517f87834d2f3640d4b0a$"
                         "510ba113681fbaa95d5d667a69c0a9830b7e7d3db99b783ae02599943f46a5d0"),
          QStringLiteral("sha256$376df52a02fb2e564e84a286bfa3740a$"
                         "316ec91bee5f9af3326dee4841fdd1bae50e700e3058c2cff2786582373425c2")};
}

QString imuAccessDigest(const QByteArray& salt, const QString& code) {
  return kScheme + kSeparator + QString::fromLatin1(salt.toHex()) + kSeparator +
         QString::fromLatin1(digestOf(salt, code).toHex());
}

bool isImuAccessCode(const QString& typed) {
  const QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
  const QStringList entries = settings.value(QLatin1String(kImuAccessDigestsKey), defaultImuAccessDigests()).toStringList();
  bool matched = false;
  for (const QString& entry : entries) {
    const QStringList parts = entry.split(kSeparator);
    if (parts.size() != 3 || parts[0] != kScheme) continue;
    const QByteArray salt = QByteArray::fromHex(parts[1].toLatin1());
    if (salt.size() != kSaltBytes) continue;
    matched |= sameDigest(digestOf(salt, typed), QByteArray::fromHex(parts[2].toLatin1()));
  }
  return matched;
}

// What the `[Cloud]` settings do beyond their values: a sealing key or IV that cannot be used is named in one
// warning and never shown, and a CA file adds its authorities to the system's.
#include <gtest/gtest.h>

#include <QSslCertificate>
#include <QSslSocket>

#include "client_folder_test.h"
#include "cloud_service.h"
#include "cloud_settings.h"

namespace {

// The built-in sealing, so that the case that fits leaves the builders as the other tests expect them.
const QByteArray kBuiltInKey = QByteArrayLiteral("Tm4Kq@Wv8xLr2Hcn");
const QByteArray kBuiltInIv = QByteArrayLiteral("HwnRbgTcxEyKmaDf");

class CloudSettingsTest : public ntrip_test::ClientFolderTest {};

TEST_F(CloudSettingsTest, AnUnusableSealingKeyOrIvIsNamedInOneWarning) {
  struct Case {
    const char* name;
    QByteArray key;
    QByteArray iv;
    QStringList warnings;
  };
  const QString tail = QStringLiteral(" must be 16 bytes long: the built-in request sealing is used");
  const Case cases[] = {
      {"both fit", kBuiltInKey, kBuiltInIv, {}},
      {"short key", "Key-Qz7", kBuiltInIv, {"[Cloud] SdkKey" + tail}},
      {"long iv", kBuiltInKey, "Iv-Wx5-0123456789", {"[Cloud] SdkIv" + tail}},
      {"neither", "", "Iv-Pk2", {"[Cloud] SdkKey and SdkIv" + tail}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    CloudSettings settings;
    settings.sdkKey = c.key;
    settings.sdkIv = c.iv;
    applySdkSealing(settings);
    EXPECT_EQ(messages, c.warnings);
    for (const QString& message : messages) {
      if (!c.key.isEmpty()) {
        EXPECT_FALSE(message.contains(QString::fromLatin1(c.key)));
      }
      EXPECT_FALSE(message.contains(QString::fromLatin1(c.iv)));
    }
  }
}

TEST(CloudTls, ACaFileAddsToTheSystemsAuthorities) {
  const QString caFile = ntrip_test::testCertificates().trustedCert;
  const QList<QSslCertificate> own = QSslCertificate::fromPath(caFile);
  ASSERT_EQ(own.size(), 1);
  const QSslConfiguration tls = cloudTls(caFile);
  const QList<QSslCertificate> authorities = tls.caCertificates();
  EXPECT_TRUE(authorities.contains(own.first()));
  int missing = 0;
  for (const QSslCertificate& system : QSslConfiguration::systemCaCertificates()) missing += !authorities.contains(system);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(tls.peerVerifyMode(), QSslSocket::VerifyPeer);
  EXPECT_EQ(tls.protocol(), QSsl::TlsV1_2OrLater);
}

}  // namespace

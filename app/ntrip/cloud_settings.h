// The cloud correction service's settings, `[Cloud]` of Config.ini: where the bootstrap request goes, the CA
// file its certificate is checked against, and the token, answer key and IV and request sealing it speaks with.
// They are read, never written.
#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

struct CloudSettings {
  QUrl bootstrapUrl;  // empty when none is set, or when the setting is no https address with a host
  QString caFile;
  QString token;
  QByteArray answerKey;
  QByteArray answerIv;
  QByteArray sdkKey;
  QByteArray sdkIv;
};

CloudSettings readCloudSettings();
// Hands the request sealing to the builders; a key or IV that is not 16 bytes keeps the builders' own, with a
// warning in the program log that names the setting (never its value).
void applySdkSealing(const CloudSettings& settings);
// The TLS settings of the service's requests: the peer must prove who it is to the system's certificate
// authorities or to those of the CA file, with TLS 1.2 or later.
QSslConfiguration cloudTls(const QString& caFile);

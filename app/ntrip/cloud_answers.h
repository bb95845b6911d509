// What the cloud correction service is sent and what its answers mean: the bootstrap request (BS1) that names
// the routing endpoint, and the device authorisation (BS2) whose sealed data carry the caster account. Pure
// functions, so that every answer can be checked without a network.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

struct SdkAuthInfo;

namespace cloud {

// An answer longer than this is dropped unread, as a network error.
constexpr qint64 kMaxAnswerBytes = 1 << 20;
// Service request mode 1: the caster wants sealed requests.
constexpr int kSealedRequests = 1;
constexpr int kDeviceAuthType = 1002;

QByteArray bootstrapBody(const QString& mcc, const QString& token);
QByteArray deviceAuthBody(const QString& deviceId, const QString& licenceKey);

// The routing endpoint of a BS1 answer: an https address with a host, or an empty text for any other answer.
QString bootstrapAddress(const QByteArray& body);
// The device authorisation address under the routing endpoint (its path appended as it stands).
QUrl deviceAuthUrl(const QString& address);

struct CasterAccount {
  QString host;
  QString port;
  QString account;
  QString password;
  QString mountPoint;
  QString deviceId;
  int sdkType = 0;
};

struct AuthAnswer {
  enum Verdict { NoCode, CodeNot200, NoData, FormatError, Success };
  Verdict verdict = NoCode;
  int code = 0;
  // What the program log may hold of the sealed data: their sizes and the names of their members.
  int sealedBytes = 0;
  int openedBytes = 0;
  QStringList members;
  CasterAccount caster;
};

// Reads a BS2 answer: its code, then the data opened with AES-128-CBC under `key` and `iv`, which must hold all
// eight members (and, for sealed requests, texts that fit the request record).
AuthAnswer readDeviceAuth(const QByteArray& body, const QByteArray& key, const QByteArray& iv);

// The request record of a caster that wants sealed requests; `frequence` stays for the caller.
void fillRequestRecord(const CasterAccount& caster, SdkAuthInfo* record);

}  // namespace cloud

// Single downloads from an FTP server. Each reply carries its own local file, so that replies finishing in any
// order write where they were meant to; the file is written as the data arrive and put in place only whole.
#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

// A stalled server fails the download after this long without data.
constexpr int kDefaultFtpTimeoutMs = 60000;
// Ephemeris files are kilobytes; a download larger than this is no ephemeris file.
constexpr qint64 kDefaultFtpMaxFileBytes = 16 * 1024 * 1024;

// Where an ephemeris server is and how to log in; read from the settings, never written back. A time-out or
// limit of 0 or less means the default.
struct FtpEndpoint {
  QString host;
  int port = 0;
  QString user;
  QString password;
  int timeoutMs = kDefaultFtpTimeoutMs;
  qint64 maxFileBytes = kDefaultFtpMaxFileBytes;
};

class FTP_Manager : public QObject {
  Q_OBJECT

 public:
  explicit FTP_Manager(QObject* parent = nullptr);
  ~FTP_Manager() override;

  void setEndpoint(const FtpEndpoint& endpoint);
  // Starts fetching the remote path (relative to the login folder) into the local path; the reply belongs to
  // the manager.
  QNetworkReply* download(QString remotePath, QString localPath);
  // Why the reply's file is not in place, whole; empty when it is. Never holds the password.
  static QString failure(const QNetworkReply* reply);

 public slots:
  void uploadFinished();
  void downloadFinished();
  void error(QNetworkReply::NetworkError code);

 private:
  QUrl url;
  int timeoutMs = kDefaultFtpTimeoutMs;
  qint64 maxFileBytes = kDefaultFtpMaxFileBytes;
};

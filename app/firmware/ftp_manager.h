// Single downloads from an FTP server through Qt's network access manager. Each reply carries its own local
// path, so that replies finishing in any order write where they were meant to.
#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

// Where an ephemeris server is and how to log in; read from the settings, never written back.
struct FtpEndpoint {
  QString host;
  int port = 0;
  QString user;
  QString password;
  int timeoutMs = 0;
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
  // Whether the reply's data reached its local file whole.
  static bool isWritten(const QNetworkReply* reply);

 public slots:
  void uploadFinished();
  void downloadFinished();
  void error(QNetworkReply::NetworkError code);

 private:
  QUrl url;
  int timeoutMs = 0;
  QNetworkAccessManager manager;
};

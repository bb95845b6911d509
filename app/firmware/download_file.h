// The local file of one download: the data go into a private file beside it as they arrive, at most a limit
// of bytes, and the file is put in place (replacing an older one) only when the download is whole.
#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QString>

class DownloadFile : public QObject {
  Q_OBJECT

 public:
  // Becomes the reply's child and takes its data; a download beyond `limit` bytes is aborted.
  DownloadFile(QNetworkReply* reply, const QString& path, qint64 limit);
  ~DownloadFile() override;

  // Puts the file in place when the reply has ended without an error and its data are whole.
  void finish();
  // Why the file is not in place; empty once it is.
  QString failure() const;

 private:
  void take();
  void checkAnnounced();
  void refuse(const QString& reason);
  void discard();

  QNetworkReply* reply;
  QString path;
  QString partPath;
  qint64 limit;
  qint64 written = 0;
  int descriptor = -1;
  QString problem;
  bool inPlace = false;
};

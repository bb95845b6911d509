// An ephemeris page of the assistance window: the satellite systems to assist with, the download of the
// matching ephemeris files into "AGNSS_File" beside the program, and the helper items that name them.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "ftp_manager.h"

class AGNSS_EPH_Base : public QWidget {
  Q_OBJECT

 public:
  AGNSS_EPH_Base(QWidget* parent, bool online);

  // Downloads the ephemeris files; true means failure.
  virtual bool fetchEphemeris() = 0;
  virtual QStringList ephemerisArguments() = 0;

 protected:
  // The server of one family, from the group [AGNSS] of the settings: keys prefixed `prefix` ("Epo", "Hd").
  static FtpEndpoint readEndpoint(const QString& prefix, const QString& defaultUser, const QString& defaultPassword);
  // Where a file of that name goes: "<program folder>/AGNSS_File/<name>".
  static QString localPath(const QString& name);
  // Fetches one file and waits for it; true on failure, which is logged by its error name and remote path.
  bool fetchFile(FTP_Manager& ftp, const QString& remotePath, const QString& local);

  bool online;
  QString fileList;
};

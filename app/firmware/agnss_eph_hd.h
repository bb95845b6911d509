// The ephemeris page of the HD family: one file of the chosen system from the chip maker's server, ".hdb"
// online, long-term RTCM for one or two days offline.
#pragma once

#include <QButtonGroup>

#include "agnss_eph_base.h"

namespace Ui {
class AGNSS_EPH_HD;
}

class AGNSS_EPH_HD : public AGNSS_EPH_Base {
  Q_OBJECT

 public:
  AGNSS_EPH_HD(QWidget* parent, bool online);
  ~AGNSS_EPH_HD() override;

  bool fetchEphemeris() override;
  QStringList ephemerisArguments() override;
  QString ephemerisFileName();
  // Where the file is on the server.
  QString remotePath();

 private:
  Ui::AGNSS_EPH_HD* ui;
  FTP_Manager ftp;
  QButtonGroup systems;
};

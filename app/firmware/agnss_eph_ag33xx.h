// The ephemeris page of the AG33xx family: EPO files of the chosen systems from the maker's EPO server.
#pragma once

#include "agnss_eph_base.h"

namespace Ui {
class AGNSS_EPH_AG33XX;
}

class AGNSS_EPH_AG33XX : public AGNSS_EPH_Base {
  Q_OBJECT

 public:
  AGNSS_EPH_AG33XX(QWidget* parent, bool online);
  ~AGNSS_EPH_AG33XX() override;

  bool fetchEphemeris() override;
  QStringList ephemerisArguments() override;
  // The files a fetch asks for, in order, for the current choice.
  QStringList ephemerisFileNames() const;

 private slots:
  void on_checkBox_R_clicked(bool checked);

 private:
  Ui::AGNSS_EPH_AG33XX* ui;
  FTP_Manager ftp;
};

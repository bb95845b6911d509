#include "agnss_eph_hd.h"

#include "ui_AGNSS_EPH_HD.h"

namespace {
const QString kDefaultUser = QStringLiteral("vuedfk");
const QString kHdDefaultPassword = QStringLiteral("Vrelk81@mw364");
const QString kOnlineFolder = QStringLiteral("./ephemeris/");
const QString kOfflineFolder = QStringLiteral("./ephemeris/LTEPH/");

// By the id of the checked system: BDS 0, GPS 1, BDS+GPS 2.
const QString kOnlineFiles[] = {QStringLiteral("HD_BDS.hdb"), QStringLiteral("HD_GPS.hdb"),
                                QStringLiteral("HD_GPS_BDS.hdb")};
const QString kOfflineSystems[] = {QStringLiteral("BDS"), QStringLiteral("GPS"), QStringLiteral("GPS_BDS")};
enum SystemId { Bds = 0, Gps = 1, BdsAndGps = 2 };
}  // namespace

AGNSS_EPH_HD::AGNSS_EPH_HD(QWidget* parent, bool online) : AGNSS_EPH_Base(parent, online), ui(new Ui::AGNSS_EPH_HD) {
  ui->setupUi(this);
  ftp.setEndpoint(readEndpoint(QStringLiteral("Hd"), kDefaultUser, kHdDefaultPassword));
  ui->radioButton_BG->hide();
  systems.setExclusive(true);
  systems.addButton(ui->radioButton_BDS, Bds);
  systems.addButton(ui->radioButton_GPS, Gps);
  systems.addButton(ui->radioButton_BG, BdsAndGps);
  ui->radioButton_BDS->setChecked(true);
  if (online) ui->comboBox_day->hide();
}

AGNSS_EPH_HD::~AGNSS_EPH_HD() { delete ui; }

QString AGNSS_EPH_HD::ephemerisFileName() {
  const int system = systems.checkedId();
  if (online) return kOnlineFiles[system];
  QString name = QStringLiteral("LTEPH_%1_4h_1").arg(kOfflineSystems[system]);
  const int day = ui->comboBox_day->currentIndex();
  if (day >= 1) name += QStringLiteral("-%1").arg(day + 1);
  return name + QStringLiteral(".rtcm");
}

QString AGNSS_EPH_HD::remotePath() { return (online ? kOnlineFolder : kOfflineFolder) + ephemerisFileName(); }

bool AGNSS_EPH_HD::fetchEphemeris() {
  fileList = localPath(ephemerisFileName());
  return fetchFile(ftp, remotePath(), fileList);
}

QStringList AGNSS_EPH_HD::ephemerisArguments() {
  QStringList items;
  if (ui->groupBox_file->isChecked()) items << QStringLiteral("-f") + fileList;
  if (!online) items << QStringLiteral("-c");
  return items;
}

#include "agnss_eph_ag33xx.h"

#include "ui_AGNSS_EPH_AG33XX.h"

namespace {
const QString kDefaultPassword = QStringLiteral("804719");
const QString kRemoteFolder = QStringLiteral("./");
const QChar kSeparator = QLatin1Char(',');

// The file of one choice in the short set (online or six hours) and in the long set (three days).
struct EpoFile {
  const char* shortSet;
  const char* longSet;
};
constexpr EpoFile kGpsAndGlonass = {"NG_R.DAT", "EPO_GR_3_1.DAT"};
constexpr EpoFile kGps = {"NGPS.DAT", "EPO_GPS_3_1.DAT"};
constexpr EpoFile kBeiDou = {"NBD2.DAT", "EPO_BDS_3.DAT"};
constexpr EpoFile kGalileo = {"NGA.DAT", "EPO_GAL_3.DAT"};
}  // namespace

AGNSS_EPH_AG33XX::AGNSS_EPH_AG33XX(QWidget* parent, bool online)
    : AGNSS_EPH_Base(parent, online), ui(new Ui::AGNSS_EPH_AG33XX) {
  ui->setupUi(this);
  ftp.setEndpoint(readEndpoint(QStringLiteral("Epo"), QString(), kDefaultPassword));
  // The validity stays at three days.
  ui->groupBox_EOP_Time->hide();
}

AGNSS_EPH_AG33XX::~AGNSS_EPH_AG33XX() { delete ui; }

void AGNSS_EPH_AG33XX::on_checkBox_R_clicked(bool checked) {
  // The GLONASS file carries GPS too.
  if (checked) ui->checkBox_G->setChecked(true);
}

QStringList AGNSS_EPH_AG33XX::ephemerisFileNames() const {
  const bool shortSet = online || ui->radioButton_6h->isChecked();
  const auto pick = [shortSet](const EpoFile& file) {
    return QString::fromLatin1(shortSet ? file.shortSet : file.longSet);
  };
  QStringList names;
  if (ui->checkBox_R->isChecked()) {
    names << pick(kGpsAndGlonass);
  } else if (ui->checkBox_G->isChecked()) {
    names << pick(kGps);
  }
  if (ui->checkBox_C->isChecked()) names << pick(kBeiDou);
  if (ui->checkBox_E->isChecked()) names << pick(kGalileo);
  return names;
}

bool AGNSS_EPH_AG33XX::fetchEphemeris() {
  fileList.clear();
  for (const QString& name : ephemerisFileNames()) {
    const QString local = localPath(name);
    fileList += local + kSeparator;
    if (fetchFile(ftp, kRemoteFolder + name, local)) return true;
  }
  return false;
}

QStringList AGNSS_EPH_AG33XX::ephemerisArguments() {
  if (fileList.endsWith(kSeparator)) fileList.chop(1);
  if (fileList.isEmpty()) return {};
  return {QStringLiteral("-f") + fileList};
}

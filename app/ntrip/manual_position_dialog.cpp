#include "manual_position_dialog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMessageBox>

#include "crawler_walk.h"
#include "ntrip_settings.h"
#include "ui_manual_position_dialog.h"

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
const QString kCrawlerFolder = QStringLiteral("RTK_Crawler");
const QString kPathFile = QStringLiteral("./RTK_Crawler/PathNMEA_File.txt");
constexpr int kMinSentenceChars = 3;
constexpr double kDone = 100.0;

}  // namespace

Manual_Position_Dialog::Manual_Position_Dialog(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags()), ui(new Ui::Manual_Position_Dialog) {
  ui->setupUi(this);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  setWindowTitle(tr("Set Manual Position"));
  connect(&crawlerTimer, &QTimer::timeout, this, &Manual_Position_Dialog::crawlerStep);
  QDir().mkpath(kCrawlerFolder);
}

Manual_Position_Dialog::~Manual_Position_Dialog() { delete ui; }

void Manual_Position_Dialog::accept() {
  const int tab = ui->tabWidget->currentIndex();
  if (tab == CrawlerMode && !generateCrawler()) return;
  currentMode = tab;
  if (currentMode == PositionMode) buildPositionGga();
  // The typed sentence goes out as typed: its checksum is the user's.
  if (currentMode == SentenceMode) sentence = ui->lineEdit_GGA->text().toLocal8Bit() + kLineEnd;
  QDialog::accept();
}

bool Manual_Position_Dialog::generateCrawler() {
  // Text that is not a number counts as 0.
  const ntrip::CrawlerArea area{ui->lineEdit_lat1->text().toDouble(), ui->lineEdit_lon1->text().toDouble(),
                                ui->lineEdit_lat2->text().toDouble(), ui->lineEdit_lon2->text().toDouble(),
                                ui->lineEdit_jumpLength->text().toDouble()};
  switch (ntrip::checkCrawlerArea(area)) {
    case ntrip::CrawlerCheck::BadStep:
      QMessageBox::warning(this, tr("Crawler"), tr("The jump length must be a positive number."));
      return false;
    case ntrip::CrawlerCheck::TooLong:
      QMessageBox::warning(this, tr("Crawler"), tr("The crawler walk has more than 1000000 positions."));
      return false;
    case ntrip::CrawlerCheck::Ok:
      break;
  }
  crawlerList = ntrip::crawlerSentences(ntrip::crawlerWalk(area));
  crawlerTotal = crawlerList.size();
  crawlerInterval = intervalMilliseconds(ui->lineEdit_changeInterval->text());
  progress = 0;
  QFile path(kPathFile);
  if (path.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    for (const QByteArray& line : qAsConst(crawlerList)) path.write(line);
    path.close();
    qInfo(" s");
  } else {
    qInfo(" e");
  }
  return true;
}

void Manual_Position_Dialog::startCrawler() { crawlerTimer.start(crawlerInterval); }

void Manual_Position_Dialog::crawlerStep() {
  if (crawlerList.size() < 2) {
    crawlerTimer.stop();
    progress = kDone;
    return;
  }
  const QByteArray& first = crawlerList.first();
  if (first.size() < kMinSentenceChars || !first.contains("GGA")) crawlerList.removeFirst();
  sentence = crawlerList.takeFirst();
  progress = static_cast<double>(crawlerTotal - crawlerList.size()) * kDone / crawlerTotal;
  qDebug() << "take gga: " << sentence << "  progress: " << progress;
}

QByteArray Manual_Position_Dialog::currentGga() {
  if (ui->tabWidget->currentIndex() == PositionMode) buildPositionGga();
  return sentence;
}

void Manual_Position_Dialog::buildPositionGga() {
  // Text that is not a number counts as 0.
  sentence = ntrip::positionGga(now(), ui->mamual_position_latitude_lineEdit->text().toDouble(),
                                ui->mamual_position_longitude_lineEdit->text().toDouble(),
                                ui->mamual_position_altitude_lineEdit->text().toDouble(),
                                ui->mamual_position_geoid_sep_lineEdit->text().toDouble());
}

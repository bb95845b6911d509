#include "firmware_download_info.h"

#include <QDateTime>
#include <QLayout>
#include <algorithm>
#include <cmath>

#include "ui_QFirmwareDownloadInfo.h"

namespace {

constexpr double kNoProgress = 0.0;
constexpr double kFullProgress = 100.0;

struct StatusLook {
  const char* tag;
  const char* icon;    // shown lines only
  const char* colour;  // shown lines only
};

// Indexed by DownloadStatus; the tags are looked for in this order.
constexpr StatusLook kStatusLooks[] = {
    {"[READY]", ":/images/firmware/images/uEA6B-get-started.svg", "#404142"},
    {"[DOWNLOADDING]", ":/images/firmware/images/uEA3A-download -blue.svg", "#12a6ff"},
    {"[INFO]", ":/images/firmware/images/uEA32-breakpoint -darkblue.svg", "#0000c7"},
    {"[WARN]", ":/images/firmware/images/uEA1D-warning - yellow.svg", "#ff8000"},
    {"[ERROR]", ":/images/firmware/images/uEA1C-error - orange.svg", "#ff6600"},
    {"[SUCCESS]", ":/images/firmware/images/uEA0F-check - red.svg", "#92bd6c"},
    {"[FAIL]", ":/images/firmware/images/uEA1C-error - red.svg", "#e40d0a"},
    {"[PROGRESS]", nullptr, nullptr},
    {"[SPEED]", nullptr, nullptr},
};

// %1 icon, %2 text, %3 colour; the time goes between the two halves.
const QString kLineHead = QStringLiteral(
    "<div style='color:%3'><img src='%1'alt='txt' align='top' width='15' height='15'></img><a style='color:%3'  > ");
const QString kLineTail = QStringLiteral("</a> %2</div>");
const QString kTimeFormat = QStringLiteral("[hh:mm:ss.zzz]");
const QString kCleared = QStringLiteral("0 Bytes/0 Bytes 0 KiB/s");
const QString kClearedTime = QStringLiteral("0 s");

}  // namespace

QFirmwareDownloadInfo::QFirmwareDownloadInfo(QWidget* parent) : QWidget(parent), ui(new Ui::QFirmwareDownloadInfo) {
  qRegisterMetaType<QFirmwareDownloadInfo::DownloadStatus>("QFirmwareDownloadInfo::DownloadStatus");
  ui->setupUi(this);
  timerId = startTimer(kTimerIntervalMs, Qt::CoarseTimer);
  connect(ui->pushButton_start, &QPushButton::clicked, this, &QFirmwareDownloadInfo::startChanged);
  connect(ui->pushButton_start, &QPushButton::toggled, this, [this](bool checked) {
    runClock.restart();
    running = checked;
  });
}

QFirmwareDownloadInfo::~QFirmwareDownloadInfo() { delete ui; }

void QFirmwareDownloadInfo::append(QString printStr) {
  for (const QString& piece : printStr.split(QLatin1Char('\n'))) {
    for (int status = Ready; status <= Speed; ++status) {
      const QLatin1String tagText(kStatusLooks[status].tag);
      const int at = piece.indexOf(tagText);
      if (at >= 0) appendStatus(static_cast<DownloadStatus>(status), piece.mid(at + tagText.size()));
    }
  }
}

void QFirmwareDownloadInfo::appendStatus(DownloadStatus status, const QString& text) {
  switch (status) {
    case Progress:
      showProgress(text);
      break;
    case Speed:
      showSpeed(text);
      break;
    default:
      showLine(status, text);
      break;
  }
}

void QFirmwareDownloadInfo::showLine(DownloadStatus status, const QString& text) {
  const StatusLook& look = kStatusLooks[status];
  // The child's text is shown as it is, never as markup, and filled in at once so that a "%2" in it stays.
  const QString time = QTime::currentTime().toString(kTimeFormat);
  const QString line = (kLineHead + time + kLineTail)
                           .arg(QString::fromLatin1(look.icon), text.toHtmlEscaped(), QString::fromLatin1(look.colour));
  ui->textEdit_download_info->append(line);
  if (status == Info) lastInfo = text;
  if (status == Downloadding) {
    emit downloadInfoChanged(status, QString(kSeparatorLength, QLatin1Char('#')) + QStringLiteral("\r\n") + text);
  } else {
    emit downloadInfoChanged(status, text);
  }
}

void QFirmwareDownloadInfo::showProgress(const QString& text) {
  QString number = text;
  number.remove(QLatin1Char('%'));
  // No number reads as 0; the child's text may hold any number, so only a percentage is converted.
  const double percent = number.trimmed().toDouble();
  const int value = static_cast<int>(std::isnan(percent) ? kNoProgress : std::clamp(percent, kNoProgress, kFullProgress));
  if (value == ui->progressBar->value()) return;
  ui->progressBar->setValue(value);
  ui->progressBar->setFormat(QStringLiteral("%1:%2%").arg(lastInfo, QString::number(value)));
}

void QFirmwareDownloadInfo::showSpeed(const QString& text) {
  if (ui->label_speed->text() != text) ui->label_speed->setText(text);
}

void QFirmwareDownloadInfo::refuseClosedPort() {
  append(QStringLiteral("[ERROR]The serial port is disconnected! connect the serial port first"));
  changedStartStatus(false);
}

void QFirmwareDownloadInfo::changedStartStatus(bool checked) { ui->pushButton_start->setChecked(checked); }

void QFirmwareDownloadInfo::clearData() {
  lastInfo.clear();
  ui->textEdit_download_info->clear();
  ui->progressBar->setValue(0);
  ui->progressBar->setFormat(QString());
  ui->label_speed->setText(kCleared);
  ui->label_downloadrate->setText(QString());
  ui->label_downloadtime->setText(kClearedTime);
}

void QFirmwareDownloadInfo::setPortName(QString name) {
  if (ui->label_portname->text() != name) ui->label_portname->setText(name);
}

void QFirmwareDownloadInfo::setDownloadRate(QString rate) {
  ui->label_downloadrate->setText(QStringLiteral("Download Baudrate:") + rate);
}

void QFirmwareDownloadInfo::setAgnssMode() {
  QLayout* row = ui->horizontalLayout_2;
  for (int index = 0; index < row->count(); ++index) {
    if (QWidget* widget = row->itemAt(index)->widget()) widget->hide();
  }
}

void QFirmwareDownloadInfo::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timerId) return QWidget::timerEvent(event);
  if (!running) return;
  const QString shown = QStringLiteral("Download Time:%1 s").arg(runClock.elapsed() / kTimerIntervalMs);
  if (ui->label_downloadtime->text() != shown) ui->label_downloadtime->setText(shown);
}

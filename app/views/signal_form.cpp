#include "signal_form.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <algorithm>

#include "gnss_systems.h"
#include "signal_rules.h"
#include "ui_signal_form.h"

namespace {

constexpr int kNumberX = 3;
constexpr int kNumberBaselineOffset = 8;
constexpr int kImageOffset = 12;
constexpr int kBarImageHeight = 1000;
// A bar whose top lies this far above the label shows nothing; higher tops are held here.
constexpr qint64 kHighestTop = -(kBarImageHeight + kImageOffset);
constexpr qreal kUnusedOpacity = 0.3;
constexpr int kLowestShownAngle = 1;

// The bar images are decoded once and kept.
QPixmap barImage(int system) {
  const char* resource = gnss::barResource(system);
  if (resource == nullptr) return {};
  const QString key = QString::fromLatin1(resource);
  QPixmap image;
  if (!QPixmapCache::find(key, &image)) {
    image.load(key);
    QPixmapCache::insert(key, image);
  }
  return image;
}

QString angleText(qint64 degrees) {
  return degrees >= kLowestShownAngle ? QString::number(degrees) : QStringLiteral("-");
}

}  // namespace

BarGeometry barGeometry(int height, int levelScale, qint64 level) {
  const int k = height / std::max(levelScale, 1);
  // Past this level the top is held anyway; the bound keeps the product in range.
  const qint64 shownLevel = std::clamp<qint64>(level, 0, height - kHighestTop);
  const int top = static_cast<int>(std::max(height - k * shownLevel, kHighestTop));
  return {k, top, top + kNumberBaselineOffset, top + kImageOffset};
}

SignalForm::SignalForm(QWidget* parent) : QWidget(parent) { setWindowFlags(Qt::FramelessWindowHint); }

void SignalForm::setUpLabels() {
  if (ui != nullptr) return;
  // The form's own size from its design gives way to one its owner has already chosen.
  const bool sized = testAttribute(Qt::WA_Resized);
  const QSize chosen = size();
  ui = new Ui::SignalForm;
  ui->setupUi(this);
  if (sized) resize(chosen);
  const QString blank = QStringLiteral(" ");
  for (QLabel* label : {ui->BAND_Label, ui->Code_Label, ui->AZI_Label, ui->ELE_Label, ui->PRN_Label}) {
    label->setText(blank);
  }
  ui->display_Label->installEventFilter(this);
}

void SignalForm::setVisible(bool visible) {
  if (visible) setUpLabels();
  QWidget::setVisible(visible);
}

SignalForm::~SignalForm() { delete ui; }

void SignalForm::setData(signal_bar_s bar) {
  setUpLabels();
  data = bar;
  ui->AZI_Label->setText(angleText(data.azimuth.value));
  ui->ELE_Label->setText(angleText(data.elevation.value));
  ui->PRN_Label->setText(QString::number(data.sat_id));
  for (QLabel* label : {ui->AZI_Label, ui->ELE_Label, ui->PRN_Label, ui->Code_Label}) label->setHidden(hideDetails);
  levelScale = std::max(levelScale, kMinLevelScale);
  update();
}

void SignalForm::clear() {
  data.snr.value = 0;
  if (ui == nullptr) return;  // the labels are built blank
  const QString blank = QStringLiteral(" ");
  for (QLabel* label : {ui->BAND_Label, ui->AZI_Label, ui->ELE_Label, ui->PRN_Label}) label->setText(blank);
  update();
}

bool SignalForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ui->display_Label || event->type() != QEvent::Paint) return false;
  const qint64 level = data.snr.value;
  if (level <= 0) return true;
  // The band and code texts follow the bar each time it is painted.
  const int system = constellationOfSignal(data.sys_id, data.sat_id);
  const SignalLabelRow row = signalLabelRow(system, data.sig_id, data.nmeaSignalIds);
  ui->BAND_Label->setText(row.at(0));
  ui->Code_Label->setText(row.at(1));

  const BarGeometry bar = barGeometry(ui->display_Label->height(), levelScale, level);
  QPainter painter(ui->display_Label);
  painter.setFont(ui->display_Label->font());
  painter.setPen(ui->display_Label->palette().color(QPalette::WindowText));
  painter.drawText(QPoint(kNumberX, bar.numberBaseline), QString::number(level));
  if (!data.used) painter.setOpacity(kUnusedOpacity);
  painter.drawPixmap(QPoint(0, bar.imageTop), barImage(system));
  return true;
}

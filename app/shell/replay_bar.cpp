#include "replay_bar.h"

#include <QComboBox>
#include <QIcon>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QtDebug>
#include <algorithm>

namespace {

struct SpeedItem {
  const char* text;
  uint bytesPerTick;
};
constexpr SpeedItem kSpeeds[] = {{"512B/s", 512},       {"1KB/s", 1024},      {"5KB/s", 5120},
                                 {"10KB/s", 10240},     {"50KB/s", 51200},    {"100KB/s", 102400},
                                 {"Max", 204800}};

const char* const kSliderStyle =
    "QSlider::handle:horizontal {    background: #1196db;    width: 15px;    margin-top: -2px;    "
    "margin-bottom: -2px;}";

}  // namespace

void setChildWidgetsDisabled(QObject* parent, bool disabled) {
  for (QWidget* widget : parent->findChildren<QWidget*>()) widget->setDisabled(disabled);
}

ReplayBar::ReplayBar(QWidget* parent)
    : QToolBar(parent),
      positionSlider(new QSlider(Qt::Horizontal, this)),
      play(new QToolButton(this)),
      stop(new QToolButton(this)),
      speed(new QComboBox(this)),
      timer(new QTimer(this)) {
  setMaximumWidth(kMaxWidth);
  for (const SpeedItem& item : kSpeeds) speed->addItem(QString::fromLatin1(item.text), item.bytesPerTick);
  speed->setCurrentIndex(kDefaultSpeedIndex);
  speed->setMaximumHeight(kSpeedBoxMaxHeight);
  positionSlider->setRange(0, kSliderEnd);
  positionSlider->setSingleStep(1);
  positionSlider->setStyleSheet(QString::fromLatin1(kSliderStyle));
  stop->setIcon(QIcon(QStringLiteral(":/images/playbackEnd")));
  stop->setToolTip(tr("Terminate Playback"));
  showPauseFace(false);
  addWidget(stop);
  addWidget(speed);
  addWidget(play);
  addWidget(positionSlider);
  timer->setInterval(kTickMs);

  connect(play, &QToolButton::clicked, this, &ReplayBar::onPlayButtonClicked);
  connect(stop, &QToolButton::clicked, this, &ReplayBar::onStopButtonClicked);
  connect(positionSlider, &QSlider::valueChanged, this, &ReplayBar::onSliderValueChanged);
  connect(positionSlider, &QSlider::sliderPressed, this, &ReplayBar::onSliderPressed);
  connect(positionSlider, &QSlider::sliderReleased, this, &ReplayBar::onSliderReleased);
  connect(timer, &QTimer::timeout, this, &ReplayBar::onTick);
}

ReplayBar::~ReplayBar() { file.close(); }

bool ReplayBar::openFile(const QString& path) {
  if (file.isOpen()) file.close();
  file.setFileName(path);
  // Unbuffered: a file that changes during the replay is read as it is now, never past its end.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
  timer->start(tickInterval);
  return true;
}

void ReplayBar::setPlaying(bool on) {
  if (on) {
    showPauseFace(true);
    playing = true;
    return;
  }
  endReplay();
}

void ReplayBar::endReplay() {
  positionSlider->setValue(0);
  timer->stop();
  file.close();
  emit StopReplay();
  showPauseFace(false);
  playing = false;
}

void ReplayBar::setMaxSpeed(bool on) {
  tickInterval = on ? 0 : kTickMs;
  timer->setInterval(tickInterval);
}

void ReplayBar::setControlsEnabled(bool on) {
  speed->setEnabled(on);
  positionSlider->setEnabled(on);
}

void ReplayBar::onTick() {
  if (!file.isOpen()) {
    qDebug("logFile is not open.");
    return;
  }
  if (roomGate && !roomGate()) {
    // Asked again shortly rather than on every idle pass, which would keep the GUI thread spinning.
    if (timer->interval() != kRoomPollMs && tickInterval < kRoomPollMs) timer->setInterval(kRoomPollMs);
    return;
  }
  showPosition();
  const QByteArray chunk = file.read(speed->currentData().toUInt());
  // Past the end of the file the bar ticks at its ordinary pace: at zero interval it would keep the GUI thread
  // busy handing on empty chunks. A file that grows meanwhile is read at the chosen pace again.
  const int interval = chunk.isEmpty() ? kTickMs : tickInterval;
  if (timer->interval() != interval) timer->setInterval(interval);
  emit sendData2Parser(chunk);
}

void ReplayBar::showPosition() {
  const qint64 size = file.size();
  // An empty file has been read whole; a file cut short during the replay leaves the position beyond its end.
  const qint64 percent = size <= 0 ? kSliderEnd : std::min<qint64>(file.pos() * kSliderEnd / size, kSliderEnd);
  positionSlider->setValue(static_cast<int>(percent));
}

void ReplayBar::onPlayButtonClicked() {
  const bool wasPlaying = playing;
  playing = !playing;
  if (!wasPlaying) {
    if (!file.isOpen()) {
      emit StartReplay();
      emit dravologsignals(4);
      return;
    }
    showPauseFace(true);
    timer->start(tickInterval);
    emit dravologsignals(1);
    return;
  }
  showPauseFace(false);
  if (timer->isActive()) {
    timer->stop();
    emit dravologsignals(2);
  }
}

void ReplayBar::onStopButtonClicked() {
  emit dravologsignals(3);
  endReplay();
}

void ReplayBar::onSliderValueChanged(int) {}

void ReplayBar::onSliderPressed() {
  emit sliderChanged(0);
  qDebug("sliderPressed");
  timer->stop();
}

void ReplayBar::onSliderReleased() {
  emit sliderChanged(1);
  qDebug("sliderReleased");
  const int value = positionSlider->value();
  if (value < kSliderEnd && file.isOpen()) {
    file.seek(static_cast<qint64>(value / static_cast<double>(kSliderEnd) * static_cast<double>(file.size())));
  }
  timer->start(tickInterval);
}

void ReplayBar::showPauseFace(bool pause) {
  play->setIcon(QIcon(pause ? QStringLiteral(":/images/playbackPause") : QStringLiteral(":/images/playbackStart")));
  play->setToolTip(pause ? tr("Pause Playback") : tr("Start Playback"));
}

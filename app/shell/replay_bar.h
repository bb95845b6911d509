// The tool bar that replays a recorded log as if a module sent it: each tick reads the next chunk of the file
// (its size chosen in the speed box) and hands it on; play/pause, stop and a position slider steer it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QToolBar>
#include <functional>

class QComboBox;
class QSlider;
class QTimer;
class QToolButton;

// Disables or enables every widget below `parent`, at all depths.
void setChildWidgetsDisabled(QObject* parent, bool disabled);

class ReplayBar : public QToolBar {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 1000;
  static constexpr int kMaxWidth = 500;
  static constexpr int kSpeedBoxMaxHeight = 100;
  static constexpr int kDefaultSpeedIndex = 2;  // "5KB/s"
  static constexpr int kSliderEnd = 100;
  // While the reader has no room, the fast tick waits this long before it asks again.
  static constexpr int kRoomPollMs = 2;

  // Asked before each chunk is read: false holds the replay back until whoever takes the chunks has room.
  using RoomGate = std::function<bool()>;

  explicit ReplayBar(QWidget* parent = nullptr);
  ~ReplayBar() override;

  bool openFile(const QString& path);
  void setPlaying(bool on);
  void setMaxSpeed(bool on);
  void setControlsEnabled(bool on);
  void setRoomGate(RoomGate gate) { roomGate = std::move(gate); }

  bool isPlaying() const { return playing; }
  QSlider* slider() const { return positionSlider; }
  QComboBox* speedBox() const { return speed; }
  QToolButton* playButton() const { return play; }
  QToolButton* stopButton() const { return stop; }
  QTimer* tickTimer() const { return timer; }

 signals:
  void StopReplay();
  void StartReplay();
  void sendData2Parser(QByteArray data);
  // 1 resumed, 2 paused, 3 stopped, 4 start asked with no file open.
  void dravologsignals(int sig);
  // 0 pressed, 1 released.
  void sliderChanged(int state);

 public slots:
  void onPlayButtonClicked();
  void onStopButtonClicked();
  void onSliderValueChanged(int value);
  void onSliderPressed();
  void onSliderReleased();
  void onTick();

 private:
  void showPauseFace(bool pause);
  // Back to the idle state: position 0, no tick, file closed, StopReplay.
  void endReplay();
  void showPosition();

  bool playing = false;
  QFile file;
  QSlider* positionSlider;
  QToolButton* play;
  QToolButton* stop;
  QComboBox* speed;
  QTimer* timer;
  int tickInterval = kTickMs;
  RoomGate roomGate;
};

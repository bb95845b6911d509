// The status view of a firmware download or an assistance run: the child program's tagged lines as coloured
// lines with a time and an icon, its progress and speed, the start/stop button and the elapsed time.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

namespace Ui {
class QFirmwareDownloadInfo;
}

class QFirmwareDownloadInfo : public QWidget {
  Q_OBJECT

 public:
  // One value per line tag, in the order the tags are looked for.
  enum DownloadStatus { Ready = 0, Downloadding, Info, Warning, Error, Success, Fail, Progress, Speed };
  Q_ENUM(DownloadStatus)

  static constexpr int kTimerIntervalMs = 1000;
  static constexpr int kSeparatorLength = 73;

  explicit QFirmwareDownloadInfo(QWidget* parent = nullptr);
  ~QFirmwareDownloadInfo() override;

  // A run cannot start on a closed port: says so and releases the start button.
  void refuseClosedPort();

 signals:
  void startChanged(bool start);
  // Every line shown, with the text after its tag.
  void downloadInfoChanged(QFirmwareDownloadInfo::DownloadStatus status, QString text);

 public slots:
  void append(QString printStr);
  void changedStartStatus(bool checked);
  void clearData();
  void setPortName(QString name);
  void setDownloadRate(QString rate);
  void setAgnssMode();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void appendStatus(DownloadStatus status, const QString& text);
  void showLine(DownloadStatus status, const QString& text);
  void showProgress(const QString& text);
  void showSpeed(const QString& text);

  Ui::QFirmwareDownloadInfo* ui;
  int timerId = 0;
  QElapsedTimer runClock;
  bool running = false;
  QString lastInfo;
};

Q_DECLARE_METATYPE(QFirmwareDownloadInfo::DownloadStatus)

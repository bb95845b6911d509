// Where the NTRIP client's uploads come from when the module's own GGA is not wanted: a typed position, a typed
// sentence or a crawler walk, one tab each. The tab of the last accepted close is the mode.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QTimer>
#include <functional>

#include "nmea_sentences.h"

namespace Ui {
class Manual_Position_Dialog;
}

class Manual_Position_Dialog : public QDialog {
  Q_OBJECT

 public:
  enum Mode { NoMode = -1, PositionMode = 0, SentenceMode = 1, CrawlerMode = 2 };
  using Clock = std::function<QDateTime()>;

  explicit Manual_Position_Dialog(QWidget* parent = nullptr);
  ~Manual_Position_Dialog() override;

  void accept() override;
  // The sentence to upload; rebuilt from the Position tab, at the time of the call, while that tab is shown.
  QByteArray currentGga();
  int mode() const { return currentMode; }
  void buildPositionGga();
  QByteArray crawlerGga(const CrawlerPoint& point) const { return ntrip::crawlerGga(point); }
  QByteArray crawlerRmc(const CrawlerPoint& point) const { return ntrip::crawlerRmc(point); }
  // Starts (or restarts) the crawler's walk at the step interval of the last accepted Crawler tab.
  void startCrawler();
  // Each tick: the next GGA of the walk becomes the current sentence.
  void crawlerStep();
  double crawlerProgress() const { return progress; }
  int crawlerRemaining() const { return crawlerList.size(); }
  int crawlerIntervalMs() const { return crawlerInterval; }
  // The time the Position sentence carries; the current UTC time unless a test sets another.
  void setClock(Clock clock) { now = std::move(clock); }
  Ui::Manual_Position_Dialog* form() const { return ui; }

 private:
  // Generates the walk from the Crawler tab; false (with a warning) when it cannot be walked.
  bool generateCrawler();

  double progress = 0;
  int currentMode = NoMode;
  Ui::Manual_Position_Dialog* ui;
  QByteArray sentence;
  QList<QByteArray> crawlerList;
  int crawlerTotal = 0;
  int crawlerInterval = 0;
  QTimer crawlerTimer;
  Clock now = [] { return QDateTime::currentDateTimeUtc(); };
};

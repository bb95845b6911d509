// The script sender: a window of command rows that sends the enabled rows in order, a chosen number of passes
// with a pause after each pass, and saves and loads scripts as files. The last loaded file is loaded again at
// the next start.
#pragma once

#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <functional>

struct DataItem;
class QListWidgetItem;
class Script_Send_Item;

namespace Ui {
class Script_Send_UI;
}

class Script_Send_UI : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
  Q_PROPERTY(int remainTimes READ remainTimes WRITE setRemainTimes NOTIFY remainTimesChanged)

 public:
  static constexpr int kDefaultRows = 10;
  static constexpr int kHeight = 300;
  static constexpr int kLabelRefreshMs = 100;
  // The pause after a pass when the window's Delay is 0.
  static constexpr int kMinPassPauseMs = 10;

  // Asks the user for a file to open (`save` false) or to save to; empty when the user cancels. Tests answer
  // without a dialog.
  using PathAsker = std::function<QString(QWidget* parent, const QString& caption, const QString& start,
                                          const QString& filter, bool save)>;
  static void setPathAsker(PathAsker asker);

  explicit Script_Send_UI(QWidget* parent = nullptr);
  ~Script_Send_UI() override;

  bool running() const { return m_running; }
  int remainTimes() const { return m_remainTimes; }

 signals:
  void writeChanged(QByteArray data);
  void runningChanged(bool running);
  void remainTimesChanged(int remainTimes);
  void closeChanged();

 public slots:
  // Appends a row for the item, which it takes over.
  void addDataItem(DataItem* dataitem);
  void addDataItem();
  void removeDataItem();
  void reload();
  // A null path asks for one.
  void importScript(const QString& path);
  void importScript();
  void outPutScript();
  void send_data(DataItem* dataItem);
  void runScriptEvent();
  void setRunning(bool running);
  void setRemainTimes(int remainTimes);

 protected:
  void timerEvent(QTimerEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  Script_Send_Item* rowAt(int position) const;
  void removeRow(int position);
  void clearRows();
  void deleteAll();
  void loadJson(const QString& path);
  void loadIni(const QString& path);
  void onRunToggled(bool on);
  void onRunningChanged(bool running);
  void setControlsEnabled(bool enabled);

  Ui::Script_Send_UI* ui;
  QSettings m_settings;
  int m_times = 0;
  int m_passDelay = 0;
  bool m_running = false;
  int m_remainTimes = 0;
  QTimer m_runTimer;
  int m_labelTimer = 0;
};

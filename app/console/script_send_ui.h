// The script sender: a window of command rows that sends the enabled rows in order, a chosen number of passes
// with a pause after each pass, and saves and loads scripts as files. The last loaded file is loaded again at
// the next start.
#pragma once

#include <QPersistentModelIndex>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

struct DataItem;
class Script_Send_Item;
class ScriptRowModel;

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
  // Script files larger than this are not loaded: reading one would hold the window up for long.
  static constexpr qint64 kMaxScriptBytes = qint64{64} << 20;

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
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The row widget of a row in view; null for the others.
  Script_Send_Item* rowAt(int position) const;
  // Gives the rows in view a widget each and takes the widgets of the rows out of view.
  void showRowsInView();
  // The rows of a loaded script in place of the list, in one step.
  void replaceRows(const std::vector<DataItem>& items);
  void removeRow(int position);
  void clearRows();
  // False, with a message, for a file too large to load.
  bool loadable(const QString& path);
  void deleteAll();
  void loadJson(const QString& path);
  void loadIni(const QString& path);
  void onRunToggled(bool on);
  void onRunningChanged(bool running);
  void setControlsEnabled(bool enabled);

  Ui::Script_Send_UI* ui;
  ScriptRowModel* m_rows;
  // The rows that have a widget.
  std::vector<QPersistentModelIndex> m_rowsWithWidgets;
  QSettings m_settings;
  int m_times = 0;
  int m_passDelay = 0;
  bool m_running = false;
  int m_remainTimes = 0;
  QTimer m_runTimer;
  int m_labelTimer = 0;
};

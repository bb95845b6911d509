// The base of every chipset page of the firmware download window: the six operations through which the window
// asks a page for its part of the flasher's command line and drives it through a run, and a settings store
// with a group of keys per module model.
#pragma once

#include <QMainWindow>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>
#include <QVariant>

class QFWConfigBase : public QMainWindow {
  Q_OBJECT

 public:
  // The chipset variant the window passes to `arguments` as the mode.
  enum ModuleType { HD8040 = 0, HD8120 = 1, HD8140 = 2, AG3335 = 3, AG3352 = 4 };
  Q_ENUM(ModuleType)

  // What `downloadRate` gives when a page does not say.
  static constexpr unsigned kNoRate = 4294967295u;

  explicit QFWConfigBase(QWidget* parent = nullptr);
  ~QFWConfigBase() override;

  // The chipset part of the flasher's command line, as separate items.
  virtual QStringList arguments(int mode, QString module, QString port, unsigned baud);
  // A short text naming the operation, such as "MCU_Upgrade".
  virtual QString downloadMode();
  virtual unsigned downloadRate();
  virtual void setConfigEnabled(bool on);
  virtual void loadSettings();
  virtual void saveSettings();

  // The value under "flashtool<current model>/<key>"; invalid when never stored.
  QVariant readSetting(const QString& key);
  void writeSetting(const QString& key, const QVariant& value);

 private:
  static QString settingKey(const QString& key);

  QSettings settings;
};

// The one download rate of the HD and KT5030 pages.
unsigned fixedDownloadRate();

// Keeps `action` checked: a page whose tool bar offers one operation.
void keepChecked(QAction* action);

// A modal box with the text as a heading, the informative text and translated button labels; returns the
// button that closed it.
int showMessageBox(QString text, QString informativeText, QString title, QMessageBox::StandardButtons& buttons);

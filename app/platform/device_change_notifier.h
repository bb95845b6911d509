// Tells when serial devices may have come or gone: watches the device folders and reports a burst of
// changes (an adapter plugged in creates several nodes and links) once, after it has settled.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

class DeviceChangeNotifier : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSettleMs = 300;

  // Watches "/dev" and, whenever it exists, "/dev/serial/by-id"; tests pass folders of their own.
  explicit DeviceChangeNotifier(QObject* parent = nullptr);
  DeviceChangeNotifier(const QStringList& folders, QObject* parent = nullptr);

 signals:
  void changed();

 private:
  void onFolderChanged();
  void watchExistingFolders();

  QStringList folders;
  QFileSystemWatcher watcher;
  QTimer settle;
};

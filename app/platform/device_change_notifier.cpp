#include "device_change_notifier.h"

#include <QFileInfo>

DeviceChangeNotifier::DeviceChangeNotifier(QObject* parent)
    : DeviceChangeNotifier({QStringLiteral("/dev"), QStringLiteral("/dev/serial/by-id")}, parent) {}

DeviceChangeNotifier::DeviceChangeNotifier(const QStringList& folders, QObject* parent)
    : QObject(parent), folders(folders) {
  settle.setSingleShot(true);
  settle.setInterval(kSettleMs);
  connect(&settle, &QTimer::timeout, this, &DeviceChangeNotifier::changed);
  connect(&watcher, &QFileSystemWatcher::directoryChanged, this, &DeviceChangeNotifier::onFolderChanged);
  watchExistingFolders();
}

void DeviceChangeNotifier::onFolderChanged() {
  // A folder such as /dev/serial/by-id comes and goes with the first and the last adapter.
  watchExistingFolders();
  settle.start();
}

void DeviceChangeNotifier::watchExistingFolders() {
  const QStringList watched = watcher.directories();
  for (const QString& folder : folders) {
    if (!watched.contains(folder) && QFileInfo(folder).isDir()) watcher.addPath(folder);
  }
}

#include "running_copies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dv {
namespace {

QString imageName(const QString& processDir) {
  const QString exe = QFileInfo(processDir + QStringLiteral("/exe")).symLinkTarget();
  if (!exe.isEmpty()) return QFileInfo(exe).fileName();
  QFile comm(processDir + QStringLiteral("/comm"));
  if (!comm.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

}  // namespace

int countRunningCopies(const QString& appName, const QString& procRoot) {
  int count = 0;
  const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    bool isProcess = false;
    entry.toLongLong(&isProcess);
    if (!isProcess) continue;
    count += imageName(procRoot + QLatin1Char('/') + entry).count(appName, Qt::CaseSensitive);
  }
  return count;
}

}  // namespace dv

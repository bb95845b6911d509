#include "map_user_page.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace map_user_page {

const char* const kDefaultKey = "7c4e0b95d81f6a2c3e07b4d9a5f1c8e6";

QString acceptedKey(const QString& stored) {
  if (stored.isEmpty()) return QString::fromLatin1(kDefaultKey);
  // The key is placed into the page's script address unescaped: anything but letters and digits is refused.
  static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z]{1,%1}$").arg(kMaxKeyLength));
  if (plain.match(stored).hasMatch()) return stored;
  qWarning("The map key in the settings is not 1 to %d letters and digits; the built-in key is used.", kMaxKeyLength);
  return QString::fromLatin1(kDefaultKey);
}

QString fill(const QString& pageTemplate, const QString& key) { return pageTemplate.arg(key); }

bool write(const QString& path, const QString& page) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(page.toLatin1());
  return file.commit();
}

}  // namespace map_user_page

#include "ntrip_settings.h"

#include <QSettings>
#include <algorithm>

#include "dv_global.h"

namespace {

constexpr uint kHighestPort = 65535;
const char kNtripDefaultPassword[] = "804719";
constexpr uint kMaxIntervalSeconds = 2147483;

}  // namespace

QString ntripPasswordSetting(const QString& key) {
  const QSettings settings(dv_global::instance()->configPath(), QSettings::IniFormat);
  return settings.value(QStringLiteral("NTRIP/") + key, QString::fromLatin1(kNtripDefaultPassword)).toString();
}

int intervalMilliseconds(const QString& secondsText) {
  return static_cast<int>(std::min(secondsText.toUInt(), kMaxIntervalSeconds)) * kMillisecondsPerSecond;
}

quint16 readPortText(const QString& text) {
  bool isNumber = false;
  const uint port = text.toUInt(&isNumber);
  return isNumber && port <= kHighestPort ? static_cast<quint16>(port) : 0;
}
